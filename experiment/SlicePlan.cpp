// Every field the options decide is set here, so a new setting reaches both front ends at once.
#include "SlicePlan.h"

namespace quorvane {

TSweepPlan SlicePlan(const TSweep& Sweep, const TBatchOptions& Options) {
  TSweepPlan Plan;
  Plan.Sweep = &Sweep;
  Plan.Range = Sweep.Shard(Options.ShardIndex, Options.ShardCount);
  Plan.Runs = Options.Runs;
  Plan.Threads = Options.Threads;
  Plan.Electorate = Options.Electorate;
  Plan.StartCells = Options.StartCells;
  Plan.StopWhenStill = Options.StopWhenStill;
  Plan.CacheBytes = Options.CacheBytes;
  return Plan;
}

}  // namespace quorvane
