// The heartbeat only counts: what it does with the count is the caller's (Module.cpp takes the
// interpreter lock there), so nothing here knows of Python.
#include "SweepHeartbeat.h"

#include <atomic>

#include "experiment/Cancellation.h"

namespace quorvane {

TSweepEnd RunWithHeartbeat(TSweepPlan& Plan, const TSweepHeartbeat& Heartbeat, const TItemSink& Sink,
                           std::string& Error) {
  TCancellation Cancellation;
  std::atomic<uint64_t> RunsFinished{0};
  Plan.RunsFinished = &RunsFinished;
  Plan.Heartbeat = [&] {
    if (Heartbeat && !Heartbeat(RunsFinished.load())) Cancellation.Cancel();
  };
  const TSweepEnd End = RunSweep(Plan, Cancellation, Sink, Error);
  if (End == TSweepEnd::Done && Heartbeat) Heartbeat(RunsFinished.load());
  return Cancellation.Cancelled() ? TSweepEnd::Cancelled : End;
}

}  // namespace quorvane
