// The words the front ends read and the tables write for the settings that are named rather than
// counted, each list in the order of the window's radio group (or, for the settings the window
// does not have, of the enumerators), so a word's position is the enumerator's value. Lower-case words, so that a command line never needs quoting.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/ModelSettings.h"

namespace quorvane {

const std::vector<std::string>& DistributionWords();
const std::vector<std::string>& PopularityWords();
const std::vector<std::string>& VoteModelWords();
const std::vector<std::string>& PartyRuleWords();

const std::string& DistributionWord(TDistribution Distribution);
const std::string& PopularityWord(TPopularity Popularity);
const std::string& VoteModelWord(TVoteModel VoteModel);
const std::string& PartyRuleWord(TPartyRule Rule);

// The word the tables and manifests write for a distribution: one of DistributionWords(), or
// "file" for voters read from an electorate file.
const std::string& DistributionName(TDistribution Distribution, bool FromFile);

}  // namespace quorvane
