// A sweep of the package runs with the interpreter let go; its calling thread comes back about ten
// times a second to look for Ctrl-C and move a progress bar. Both of the package's sweeps (into
// arrays, into files) run their plan through this one loop, so they stop and report alike.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "experiment/SweepRunner.h"

namespace quorvane {

// Called by the calling thread about ten times a second with the runs finished so far, and once
// more at the end of a sweep that was done; false cancels the sweep (no further run starts, and
// the sweep returns Cancelled).
using TSweepHeartbeat = std::function<bool(uint64_t RunsFinished)>;

// Runs Plan, handing every item's output to Sink in sweep order.
TSweepEnd RunWithHeartbeat(TSweepPlan& Plan, const TSweepHeartbeat& Heartbeat, const TItemSink& Sink,
                           std::string& Error);

}  // namespace quorvane
