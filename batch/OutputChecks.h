// Everything about the output paths that can be known before a sweep starts, checked up front so
// that a sweep never runs for an hour and then fails to write, and never overwrites by accident.
#pragma once

#include <string>

#include "BatchOptions.h"
#include "Sweep.h"

namespace quorvane {

// Empty when every output path is usable; otherwise one line naming the flag and the problem.
// Creates the picture folder when it is missing and everything else is fine.
std::string CheckOutputs(const TBatchOptions& Options, const TSweep::TRange& Range);

}  // namespace quorvane
