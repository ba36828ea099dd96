// What the manifests of a sweep's files say of the sweep: its settings' description (SettingValue.h)
// as JSON and the slice this process made. The experiment core knows no JSON library and the
// generic output layer knows no settings; every front end that writes a sweep's files (the runner,
// the Python package) joins the two here, so their manifests cannot drift apart.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Manifest.h"
#include "experiment/ExperimentSettings.h"
#include "experiment/SettingValue.h"
#include "experiment/SweepRunner.h"

namespace quorvane {

nlohmann::ordered_json SettingJson(const TSettingValue& Value);

// The manifests' "sweep": every setting the records keep, in the settings table's order.
nlohmann::ordered_json SweepJson(const TExperimentSettings& Settings);

// What every manifest of the process that makes Plan's slice of the sweep says of it, apart from
// its times: the program and how it was asked, the sweep, the shard and its runs, host and threads.
TManifestRun SweepManifestRun(const TExperimentSettings& Settings, const TSweepPlan& Plan, std::string Program,
                              std::vector<std::string> CommandLine);

}  // namespace quorvane
