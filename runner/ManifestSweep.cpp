// Each field is read back with the words and parsers the settings table writes it with, so a
// manifest of any sweep the runner can make reads back as that sweep; a field that cannot is named.
#include "ManifestSweep.h"

#include <algorithm>

#include "experiment/RuleSet.h"
#include "experiment/SettingWords.h"

namespace quorvane {

namespace {

using TJson = nlohmann::ordered_json;

// Reads a non-empty array of whole numbers, each in Least..Most, into Values, replacing what was
// there. On false, Values may hold the elements before the bad one, so callers must drop the
// result.
template <typename T>
bool Numbers(const TJson& Field, std::vector<T>& Values, int64_t Least, int64_t Most) {
  if (!Field.is_array() || Field.empty()) return false;
  Values.clear();
  for (const TJson& Value : Field) {
    // The type is tested first because get throws on a string or an object. The range is tested on
    // 64 bits, before the cast to a T that may be narrower.
    if (!Value.is_number_integer() || Value.get<int64_t>() < Least || Value.get<int64_t>() > Most) return false;
    Values.push_back(static_cast<T>(Value.get<int64_t>()));
  }
  return true;
}

// Turns each word into the enumerator whose value is the word's position in Choices: the third
// word becomes value 2. Choices must therefore stay in the order of TEnum. An unknown word fails
// the whole field.
template <typename TEnum>
bool Words(const TJson& Field, const std::vector<std::string>& Choices, std::vector<TEnum>& Values) {
  if (!Field.is_array() || Field.empty()) return false;
  Values.clear();
  for (const TJson& Value : Field) {
    if (!Value.is_string()) return false;
    const auto Found = std::find(Choices.begin(), Choices.end(), Value.get<std::string>());
    if (Found == Choices.end()) return false;
    Values.push_back(static_cast<TEnum>(Found - Choices.begin()));
  }
  return true;
}

}  // namespace

// Checks the fields one after another and stops at the first bad one, so Problem names one field
// only; it is left untouched on success.
std::optional<TManifestSweep> SweepOfManifest(const TJson& Sweep, std::string& Problem) {
  TManifestSweep Result;
  TSweepAxes& Axes = Result.Axes;
  const auto Bad = [&Problem](const char* Field) -> std::optional<TManifestSweep> {
    Problem = std::string("its manifest's sweep.") + Field + " cannot be read back as a setting";
    return std::nullopt;
  };
  // Must precede the lookups below, since value() throws on anything but an object. A missing key
  // yields null there, which fails that field's own check.
  if (!Sweep.is_object()) return Bad("");
  const TJson& Seeds = Sweep.value("seeds", TJson());
  if (!Seeds.is_array() || Seeds.empty()) return Bad("seeds");
  for (const TJson& Span : Seeds) {
    // A span is a pair [first, last]: [5, 5] passes, [7, 3] does not. With first <= last, the
    // limit on last bounds both, so neither is cut when read as 32 bits.
    if (!Span.is_array() || Span.size() != 2 || !Span[0].is_number_unsigned() || !Span[1].is_number_unsigned() ||
        Span[0].get<uint64_t>() > Span[1].get<uint64_t>() || Span[1].get<uint64_t>() > UINT32_MAX)
      return Bad("seeds");
    Axes.Seeds.Add(Span[0].get<uint32_t>(), Span[1].get<uint32_t>());
  }
  // Voters of a file are written as the distribution "file", with the file's number of voters.
  const TJson& Distribution = Sweep.value("distribution", TJson());
  // Only the exact array ["file"] counts; "file" beside other words goes through Words like any
  // distribution. The default distribution put in below keeps that axis at one value.
  Axes.FromFile = Distribution == TJson::array({"file"});
  if (Axes.FromFile)
    Axes.Distributions = {DefaultAxes().Distributions.front()};
  else if (!Words(Distribution, DistributionWords(), Axes.Distributions))
    return Bad("distribution");
  if (!Numbers(Sweep.value("voters", TJson()), Axes.Voters, 0, MaxVoters)) return Bad("voters");
  if (!Numbers(Sweep.value("parties", TJson()), Axes.Parties, 1, MaxParties)) return Bad("parties");
  if (!Numbers(Sweep.value("rounds", TJson()), Axes.Rounds, 1, MostRounds)) return Bad("rounds");
  if (!Words(Sweep.value("popularity", TJson()), PopularityWords(), Axes.PopularityRules)) return Bad("popularity");
  if (!Words(Sweep.value("vote_model", TJson()), VoteModelWords(), Axes.VoteModels)) return Bad("vote_model");
  const TJson& Rules = Sweep.value("rules", TJson());
  if (!Rules.is_array() || Rules.empty()) return Bad("rules");
  // The sets are appended one by one, so anything a new TSweepAxes already holds has to go first.
  Axes.RuleSets.clear();
  for (const TJson& Set : Rules) {
    std::string Error;
    // The parser's own Error text is dropped; the caller learns only that "rules" is at fault.
    const std::optional<TRuleSet> Parsed = Set.is_string() ? ParseRuleSet(Set.get<std::string>(), Error) : std::nullopt;
    if (!Parsed) return Bad("rules");
    Axes.RuleSets.push_back(*Parsed);
  }
  const TJson& Runs = Sweep.value("runs", TJson());
  if (!Runs.is_number_unsigned() || Runs.get<uint64_t>() < 1) return Bad("runs");
  Result.Runs = Runs.get<uint64_t>();
  return Result;
}

}  // namespace quorvane
