// The plan refers to the settings rather than copying them, so a new setting reaches every worker
// without passing through here.
#include "SlicePlan.h"

namespace quorvane {

TSweepPlan SlicePlan(const TSweep& Sweep, const TExperimentSettings& Settings) {
  TSweepPlan Plan;
  Plan.Sweep = &Sweep;
  Plan.Settings = &Settings;
  Plan.Range = Sweep.Shard(Settings.ShardIndex, Settings.ShardCount);
  return Plan;
}

}  // namespace quorvane
