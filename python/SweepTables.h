// A sweep for the package: the runner's own sweep (its order, its threads, its recorder) with the
// text that would go to --csv, --summary and --party-summary read into columns instead of written
// to files.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "TableColumns.h"
#include "runner/CommandLine.h"
#include "experiment/SweepRunner.h"

namespace quorvane {

struct TSweepTables {
  TTableColumns Rows;
  TTableColumns Summary;
  TTableColumns PartySummary;
  uint64_t RunCount = 0;  // the runs of the slice asked for
};

// Called by the calling thread about ten times a second with the runs finished so far; false
// cancels the sweep (no further run starts, and the sweep returns Cancelled).
using TSweepHeartbeat = std::function<bool(uint64_t RunsFinished)>;

// Runs the slice of the sweep that Options describe (every axis and setting, --runs, --threads,
// --shard) and fills Tables. Without seeds, one seed is taken from the clock, as the runner does.
TSweepEnd RunSweepTables(TBatchOptions Options, TSweepTables& Tables, const TSweepHeartbeat& Heartbeat,
                         std::string& Error);

// Empty tables with the runner's headers.
TSweepTables EmptySweepTables();

}  // namespace quorvane
