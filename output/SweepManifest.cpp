// Records keep their fields' order (ordered_json), which is the settings table's order.
#include "SweepManifest.h"

#include <type_traits>

#include "experiment/SettingsTable.h"
#include "experiment/SlicePlan.h"

namespace quorvane {

// Descends through nested lists and records by calling itself, and hands a plain value straight to
// the JSON type. A record whose field "a" holds the list 1, 2 becomes {"a":[1,2]}.
nlohmann::ordered_json SettingJson(const TSettingValue& Value) {
  using TJson = nlohmann::ordered_json;
  return std::visit(
      [](const auto& Held) -> TJson {
        using T = std::decay_t<decltype(Held)>;
        if constexpr (std::is_same_v<T, TSettingValue::TList>) {
          // Starting from array(), and from object() below, keeps an empty list or record as [] or
          // {}; a default-made value would be null.
          TJson List = TJson::array();
          for (const TSettingValue& Item : Held) List.push_back(SettingJson(Item));
          return List;
        } else if constexpr (std::is_same_v<T, TSettingValue::TRecord>) {
          TJson Record = TJson::object();
          for (const auto& [Name, Field] : Held) Record[Name] = SettingJson(Field);
          return Record;
        } else {
          return TJson(Held);
        }
      },
      Value.Value);
}

nlohmann::ordered_json SweepJson(const TExperimentSettings& Settings) {
  return SettingJson(TSettingValue(DescribeSettings(Settings)));
}

TManifestRun SweepManifestRun(const TExperimentSettings& Settings, const TSweepPlan& Plan, std::string Program,
                              std::vector<std::string> CommandLine) {
  TManifestRun Run;
  Run.Program = std::move(Program);
  Run.CommandLine = std::move(CommandLine);
  Run.Sweep = SweepJson(Settings);
  Run.ShardIndex = Settings.ShardIndex;
  Run.ShardCount = Settings.ShardCount;
  // Range.First counts from 0 in groups of Settings.Runs runs, while runs are numbered from 1:
  // First 3 with 10 runs each gives run 31. The cast makes the product 64 bits wide.
  Run.FirstRun = Plan.Range.First * static_cast<uint64_t>(Settings.Runs) + 1;
  Run.RunCount = SliceRuns(Plan);
  Run.Host = HostName();
  Run.Threads = Settings.ThreadCount();
  return Run;
}

}  // namespace quorvane
