// The decision rules of a run's parties as one value of the rules axis names them: one rule for
// every party ("hunter"), or one rule per party in party order, joined by '+'
// ("hunter+aggregator+predator"). It is kept as the rules and their number rather than as text, so
// that a sweep item and the settings block that opens every table row stay small, of fixed size and
// cheap to compare; the text is made from it where a table writes it, and reads back as the same
// value.
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>

#include "model/ModelSettings.h"

namespace quorvane {

struct TRuleSet {
  // Rules[k] is party k + 1's; with one rule named, Rules[0] is every party's and the rest climb.
  std::array<TPartyRule, MaxParties> Rules{};
  // The rules named: 1, one rule for every party; more, one per party, for runs of that many
  // parties only (a set joined by '+' always names at least two).
  uint8_t Named = 1;

  bool PerParty() const { return Named > 1; }
  // The rule of Party, 1 .. MaxParties (a number outside is read as the nearest party's).
  TPartyRule Of(int Party) const {
    return Rules[static_cast<std::size_t>(PerParty() ? std::clamp(Party, 1, MaxParties) - 1 : 0)];
  }
  // Entry p for party p, as the engine's run settings take them.
  TPartyRules ForParties() const;

  friend auto operator<=>(const TRuleSet&, const TRuleSet&) = default;
};

// The set as the settings write it: "climber", "hunter+aggregator". The same reference for the same
// set every time, valid for the life of the process, as the tables' columns of words need.
const std::string& RuleSetWord(const TRuleSet& Set);

// The set Text names (a value without commas), or nothing, with Error saying what is wrong and
// what is accepted.
std::optional<TRuleSet> ParseRuleSet(const std::string& Text, std::string& Error);

}  // namespace quorvane
