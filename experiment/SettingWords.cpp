// Lower-case words, so that a command line never needs quoting.
#include "SettingWords.h"

#include "Sweep.h"

namespace quorvane {

const std::vector<std::string>& DistributionWords() {
  static const std::vector<std::string> Words{"unimodal", "bimodal", "flat"};
  return Words;
}
const std::vector<std::string>& PopularityWords() {
  static const std::vector<std::string> Words{"constant", "votes"};
  return Words;
}

const std::string& DistributionName(int DistributionIndex) {
  static const std::string File = "file";
  return DistributionIndex == FileDistribution ? File : DistributionWords()[DistributionIndex];
}

}  // namespace quorvane
