// Rule sets as the tests write them: made from a list of rules as the settings name them (one rule
// for every party, or several, one per party), and printed in a failed check as the settings write
// them ("hunter+sticker") rather than as the bytes of their array.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <ostream>

#include "experiment/RuleSet.h"

namespace quorvane {

// GoogleTest finds the printer beside the type.
inline void PrintTo(const TRuleSet& Set, std::ostream* Out) {
  *Out << "'" << RuleSetWord(Set) << "' (" << int{Set.Named} << " named)";
}

// One rule for every party, or with several, one per party in party order.
inline TRuleSet RuleSetOf(std::initializer_list<TPartyRule> Named) {
  TRuleSet Set;
  std::copy(Named.begin(), Named.end(), Set.Rules.begin());
  Set.Named = static_cast<uint8_t>(Named.size());
  return Set;
}

}  // namespace quorvane
