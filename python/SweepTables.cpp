// The text of each item reaches the sink in sweep order and is read into the columns at once, so
// no more text than the runner itself holds is ever kept.
#include "SweepTables.h"

#include "batch/RunRecorder.h"
#include "batch/SlicePlan.h"
#include "model/Random.h"

namespace quorvane {

TSweepTables EmptySweepTables() {
  return {TTableColumns(CsvHeader()), TTableColumns(SummaryHeader()), TTableColumns(PartySummaryHeader())};
}

TSweepEnd RunSweepTables(TBatchOptions Options, TSweepTables& Tables, const TSweepHeartbeat& Heartbeat,
                         std::string& Error) {
  if (Options.Axes.Seeds.empty()) Options.Axes.Seeds = {TRandom().SeedFromClock()};
  const TSweep Sweep(std::move(Options.Axes));  // SlicePlan reads the other options only
  TSweepPlan Plan = SlicePlan(Sweep, Options);
  Plan.Wants = {.Log = false, .Csv = true, .Summary = true, .PartySummary = true};
  Tables.RunCount = SliceRuns(Plan);

  TCancellation Cancellation;
  std::atomic<uint64_t> RunsFinished{0};
  Plan.RunsFinished = &RunsFinished;
  Plan.Heartbeat = [&] {
    if (Heartbeat && !Heartbeat(RunsFinished.load())) Cancellation.Cancel();
  };
  const TSweepEnd End = RunSweep(
      Plan, Cancellation,
      [&](const TItemOutput& Output, std::string& SinkError) {
        try {
          Tables.Rows.Append(Output.Csv);
          Tables.Summary.Append(Output.Summary);
          Tables.PartySummary.Append(Output.PartySummary);
        } catch (const TTableError& Failure) {
          SinkError = Failure.what();
          return false;
        }
        return true;
      },
      Error);
  if (End == TSweepEnd::Done && Heartbeat) Heartbeat(RunsFinished.load());
  return Cancellation.Cancelled() ? TSweepEnd::Cancelled : End;
}

}  // namespace quorvane
