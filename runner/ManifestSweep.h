// A manifest is a claim about the data beside it; to check the claim, join needs the sweep the
// manifest records as the sweep itself (its axes and runs per item), so that the cut of each shard
// can be made again rather than read off the manifest.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

#include "experiment/Sweep.h"

namespace quorvane {

struct TManifestSweep {
  TSweepAxes Axes;
  uint64_t Runs = 1;  // runs back to back on each population
};

// The sweep of a manifest's "sweep" record, or nothing with Problem saying which field could not be
// read back.
std::optional<TManifestSweep> SweepOfManifest(const nlohmann::ordered_json& Sweep, std::string& Problem);

}  // namespace quorvane
