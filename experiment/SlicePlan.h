// What an experiment's settings ask a sweep to do, as the plan the sweep runner takes: the slice of
// the shard and the settings themselves. The runner's main and the Python package both start from
// it and add only what they want made of the runs.
#pragma once

#include <cstdint>

#include "ExperimentSettings.h"
#include "SweepRunner.h"

namespace quorvane {

// The plan of Settings' shard of Sweep (both must outlive it), wanting nothing written yet.
TSweepPlan SlicePlan(const TSweep& Sweep, const TExperimentSettings& Settings);

// The runs of a plan's slice: items x runs.
inline uint64_t SliceRuns(const TSweepPlan& Plan) {
  return (Plan.Range.Last - Plan.Range.First) * static_cast<uint64_t>(Plan.Settings->Runs);
}

}  // namespace quorvane
