// The settings' description (SettingValue.h) as the manifests' JSON: the experiment core knows no
// JSON library, the output layer knows no settings, and the runner, which writes manifests of
// sweeps, joins the two here.
#pragma once

#include <nlohmann/json.hpp>

#include "experiment/ExperimentSettings.h"
#include "experiment/SettingValue.h"

namespace quorvane {

nlohmann::ordered_json SettingJson(const TSettingValue& Value);

// The manifests' "sweep": every setting the records keep, in the settings table's order.
nlohmann::ordered_json SweepJson(const TExperimentSettings& Settings);

}  // namespace quorvane
