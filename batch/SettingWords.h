// The words the runner's command line reads and its files write for the window's settings, each
// list in the order of the radio group's items, so a word's position is the index the window's
// group would hold. They sit beside the option parser because they are its vocabulary; the rest of
// the runner works with the indices.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

const std::vector<std::string>& DistributionWords();
const std::vector<std::string>& PartiesWords();
const std::vector<std::string>& RoundsWords();
const std::vector<std::string>& PopularityWords();

}  // namespace quorvane
