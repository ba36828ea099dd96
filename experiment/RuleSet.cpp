// A set of one rule per party is written out once and kept, keyed by the set, for the rest of the
// process: rows refer to their words rather than own them, and a process meets only the few sets its
// settings name. A single rule needs no such store, its word is the rule's own.
#include "RuleSet.h"

#include <map>
#include <mutex>

#include "SettingWords.h"
#include "model/QuotedText.h"

namespace quorvane {

TPartyRules TRuleSet::ForParties() const {
  TPartyRules Parties{};
  for (int p = 1; p <= MaxParties; ++p) Parties[static_cast<std::size_t>(p)] = Of(p);
  return Parties;
}

const std::string& RuleSetWord(const TRuleSet& Set) {
  if (!Set.PerParty()) return PartyRuleWord(Set.Rules[0]);
  static std::mutex Lock;
  static std::map<TRuleSet, std::string> Written;
  const std::lock_guard<std::mutex> Guard(Lock);
  const auto [At, Made] = Written.try_emplace(Set);
  if (Made)
    for (std::size_t k = 0; k < Set.Named; ++k) At->second += (k == 0 ? "" : "+") + PartyRuleWord(Set.Rules[k]);
  return At->second;
}

std::optional<TRuleSet> ParseRuleSet(const std::string& Text, std::string& Error) {
  const std::vector<std::string>& Words = PartyRuleWords();
  std::string Choices;
  for (const std::string& Word : Words) Choices += (Choices.empty() ? "" : "|") + Word;
  TRuleSet Set;
  int Named = 0;
  std::size_t Start = 0;
  while (true) {
    const std::size_t Plus = Text.find('+', Start);
    const std::string Name = Text.substr(Start, Plus == std::string::npos ? std::string::npos : Plus - Start);
    if (Name.empty()) {
      Error = Quoted(Text) + " has an empty rule; give one of " + Choices +
              " for every party, or one per party joined by '+'";
      return std::nullopt;
    }
    std::size_t Found = 0;
    while (Found < Words.size() && Words[Found] != Name) ++Found;
    if (Found == Words.size()) {
      Error = Quoted(Name) + " is not one of " + Choices;
      return std::nullopt;
    }
    if (Named < MaxParties) Set.Rules[static_cast<std::size_t>(Named)] = static_cast<TPartyRule>(Found);
    ++Named;
    if (Plus == std::string::npos) break;
    Start = Plus + 1;
  }
  if (Named > MaxParties) {
    Error = Quoted(Text) + " names " + std::to_string(Named) + " rules; give at most " + std::to_string(MaxParties) +
            ", one per party";
    return std::nullopt;
  }
  Set.Named = static_cast<uint8_t>(Named);
  return Set;
}

}  // namespace quorvane
