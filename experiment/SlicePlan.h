// What a command line asks a sweep to do, as the plan the sweep runner takes: the slice of the
// shard, the runs per item, the threads and the settings that hold for every item. The runner's
// main and the Python package both start from it and add only what they want made of the runs.
#pragma once

#include <cstdint>

#include "runner/CommandLine.h"
#include "SweepRunner.h"

namespace quorvane {

// The plan of Options' shard of Sweep (which must outlive it), wanting nothing written yet.
TSweepPlan SlicePlan(const TSweep& Sweep, const TBatchOptions& Options);

// The runs of a plan's slice: items x runs.
inline uint64_t SliceRuns(const TSweepPlan& Plan) {
  return (Plan.Range.Last - Plan.Range.First) * static_cast<uint64_t>(Plan.Runs);
}

}  // namespace quorvane
