// The rows of each item reach the sink in sweep order and are written into the arrays at once, so
// no more rows than the runner itself holds are ever kept.
#include "SweepTables.h"

#include <algorithm>
#include <new>

#include "experiment/SlicePlan.h"
#include "output/Sha256.h"

namespace quorvane {

namespace {

// The tables' rows, known from the items before any run unless a run may stop early: the arrays
// then take their final size at once instead of growing and moving as the rows come. A slice too
// long to count item by item cheaply is left to grow.
void ReserveRows(const TSweep& Sweep, const TSweepPlan& Plan, TSweepTables& Tables, TTablesWanted Wanted) {
  constexpr uint64_t MostItemsCounted = 10000000;
  if (Plan.Range.Last - Plan.Range.First > MostItemsCounted) return;
  uint64_t Rows = 0, PartyRows = 0;
  for (uint64_t Index = Plan.Range.First; Index < Plan.Range.Last; ++Index) {
    const TSweepItem Item = Sweep.At(Index);
    PartyRows += static_cast<uint64_t>(Item.PartyCount) * static_cast<uint64_t>(Plan.Settings->Runs);
    Rows += static_cast<uint64_t>(Item.PartyCount) * static_cast<uint64_t>(Item.Rounds) *
            static_cast<uint64_t>(Plan.Settings->Runs);
  }
  constexpr uint64_t MostRowsReserved = uint64_t{1} << 28;  // beyond, the memory is likelier missing than not
  if (Wanted.Summary) Tables.Summary.Reserve(std::min(SliceRuns(Plan), MostRowsReserved));
  if (Wanted.PartySummary) Tables.PartySummary.Reserve(std::min(PartyRows, MostRowsReserved));
  if (Wanted.Rows && !Plan.Settings->StopWhenStill) Tables.Rows.Reserve(std::min(Rows, MostRowsReserved));
}

}  // namespace

TSweepEnd RunSweepTables(TExperimentSettings Settings, TSweepTables& Tables, const TSweepHeartbeat& Heartbeat,
                         std::string& Error, TTablesWanted Wanted) {
  Settings.TakeSeedFromClock();
  const TSweep Sweep(Settings.Axes);
  TSweepPlan Plan = SlicePlan(Sweep, Settings);
  Plan.SaveStatePath = Settings.SaveStatePath;  // the Python layer's temporary name beside the target
  Plan.StateDigest = [](std::string_view Bytes) { return Sha256Hex(Bytes); };
  Plan.Wants = {.Log = false, .Csv = Wanted.Rows, .Summary = Wanted.Summary, .PartySummary = Wanted.PartySummary};
  Tables.RunCount = SliceRuns(Plan);
  ReserveRows(Sweep, Plan, Tables, Wanted);

  return RunWithHeartbeat(
      Plan, Heartbeat,
      [&](const TItemOutput& Output, std::string& SinkError) {
        try {
          Tables.Rows.Append(Output.Rows.Rounds);
          Tables.Summary.Append(Output.Rows.Summaries);
          Tables.PartySummary.Append(Output.Rows.PartyRows);
        } catch (const std::bad_alloc&) {
          SinkError = "out of memory for the tables";
          return false;
        }
        return true;
      },
      Error);
}

}  // namespace quorvane
