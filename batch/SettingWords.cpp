// Lower-case words, so that a command line never needs quoting; the numbers are written as numbers.
#include "SettingWords.h"

namespace quorvane {

const std::vector<std::string>& DistributionWords() {
  static const std::vector<std::string> Words{"unimodal", "bimodal", "flat"};
  return Words;
}
const std::vector<std::string>& PartiesWords() {
  static const std::vector<std::string> Words{"2", "3", "5", "10"};
  return Words;
}
const std::vector<std::string>& RoundsWords() {
  static const std::vector<std::string> Words{"20", "50", "100", "200"};
  return Words;
}
const std::vector<std::string>& PopularityWords() {
  static const std::vector<std::string> Words{"constant", "votes"};
  return Words;
}

}  // namespace quorvane
