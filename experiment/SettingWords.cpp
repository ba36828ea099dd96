// The enumerators' values are the words' positions (ModelSettings.h keeps them at the radio
// groups' indices), so a word is found by one index and read back by one search.
#include "SettingWords.h"

namespace quorvane {

const std::vector<std::string>& DistributionWords() {
  static const std::vector<std::string> Words{"unimodal", "bimodal", "flat"};
  return Words;
}
const std::vector<std::string>& PopularityWords() {
  static const std::vector<std::string> Words{"constant", "votes"};
  return Words;
}

const std::vector<std::string>& VoteModelWords() {
  static const std::vector<std::string> Words{"probabilistic", "nearest"};
  return Words;
}
const std::vector<std::string>& PartyRuleWords() {
  static const std::vector<std::string> Words{"climber", "sticker", "aggregator", "hunter", "predator"};
  return Words;
}

const std::string& DistributionWord(TDistribution Distribution) {
  return DistributionWords()[static_cast<std::size_t>(Distribution)];
}
const std::string& PopularityWord(TPopularity Popularity) {
  return PopularityWords()[static_cast<std::size_t>(Popularity)];
}

const std::string& VoteModelWord(TVoteModel VoteModel) {
  return VoteModelWords()[static_cast<std::size_t>(VoteModel)];
}
const std::string& PartyRuleWord(TPartyRule Rule) { return PartyRuleWords()[static_cast<std::size_t>(Rule)]; }

const std::string& DistributionName(TDistribution Distribution, bool FromFile) {
  static const std::string File = "file";
  return FromFile ? File : DistributionWord(Distribution);
}

}  // namespace quorvane
