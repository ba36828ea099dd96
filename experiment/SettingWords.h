// The words the runner's command line reads and its files write for the settings that are named
// rather than counted, each list in the order of the window's radio group, so a word's position is
// the index the model takes. They sit beside the option parser because they are its vocabulary;
// the numbers (voters, parties, rounds) are read and written as numbers.
#pragma once

#include <string>
#include <vector>

namespace quorvane {

const std::vector<std::string>& DistributionWords();
const std::vector<std::string>& PopularityWords();

// The word the files write for a sweep item's distribution: one of DistributionWords(), or "file"
// for voters read from an electorate file.
const std::string& DistributionName(int DistributionIndex);

}  // namespace quorvane
