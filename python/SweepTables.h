// A sweep for the package: the runner's own sweep (its order, its threads, its recorder) with the
// rows that would go to --csv, --summary and --party-summary written into arrays instead of files.
#pragma once

#include <cstdint>
#include <string>

#include "SweepHeartbeat.h"
#include "TableArrays.h"
#include "experiment/SweepRunner.h"
#include "experiment/TableRows.h"
#include "experiment/ExperimentSettings.h"

namespace quorvane {

struct TSweepTables {
  TTableArrays<TRoundRow> Rows{RoundColumns()};
  TTableArrays<TRunSummaryRow> Summary{RunSummaryColumns()};
  TTableArrays<TPartySummaryRow> PartySummary{PartySummaryColumns()};
  uint64_t RunCount = 0;  // the runs of the slice asked for
};

// Which of the three tables a sweep builds: a table not asked for is never recorded, so a sweep of
// summaries alone holds no per-round row at any time.
struct TTablesWanted {
  bool Rows = true;
  bool Summary = true;
  bool PartySummary = true;
};

// Runs the slice of the sweep that Options describe (every axis and setting, --runs, --threads,
// --shard) and fills the tables of Tables that Wanted asks for; the others stay empty. Without
// seeds, one seed is taken from the clock, as the runner does.
TSweepEnd RunSweepTables(TExperimentSettings Settings, TSweepTables& Tables, const TSweepHeartbeat& Heartbeat,
                         std::string& Error, TTablesWanted Wanted = {});

}  // namespace quorvane
