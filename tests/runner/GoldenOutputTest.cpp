// The runner's output pinned to values that no code of today computes: the pictures committed to
// docs/ (which the README shows as the runner's) byte for byte, and the first round's counts of
// seed 7 with ten parties, one distribution after the other, as they were recorded once. Every
// other test compares code with code; these catch a change that moves both sides together, such
// as a population set-up that truncates where it should round.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "BatchCommand.h"

namespace quorvane {
namespace {

using testing::TOutcome;
using testing::TScratchFolder;

std::vector<std::string> FirstLines(const std::string& Text, std::size_t Count) {
  std::vector<std::string> Lines;
  std::istringstream Stream(Text);
  for (std::string Line; Lines.size() < Count && std::getline(Stream, Line);) Lines.push_back(Line);
  return Lines;
}

TEST(GoldenOutput, TheMapAndTheChartOfSeedSevenAreTheCommittedPictures) {
  TScratchFolder Folder("golden-pictures");
  const TOutcome Run =
      testing::RunBatch(Folder.Path, "--seed 7 --parties 10 --rounds 200 --map-png map.png --chart-png chart.png");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  for (const char* Name : {"map.png", "chart.png"}) {
    SCOPED_TRACE(Name);
    const std::string Committed = testing::ReadAll(std::filesystem::path(QUORVANE_DOCS) / Name);
    ASSERT_FALSE(Committed.empty());
    EXPECT_TRUE(testing::ReadAll(Folder / Name) == Committed)
        << "the runner's " << Name << " is not docs/" << Name << " byte for byte";
  }
}

struct TFirstRound {
  const char* Distribution;
  std::vector<std::string> Lines;
};

TEST(GoldenOutput, TheFirstRoundsCountsOfSeedSevenWithTenParties) {
  const TFirstRound Cases[] = {
      {"unimodal",
       {"1: 82.64", "2: 130.77", "3: 1226.99", "4: 193.74", "5: 1146.62", "6: 1111.56", "7: 227.71", "8: 284.48",
        "9: 219.81", "10: 380.22"}},
      {"bimodal",
       {"1: 259.39", "2: 27.27", "3: 935.35", "4: 576.74", "5: 1592.53", "6: 571.51", "7: 744.07", "8: 96.81",
        "9: 36.20", "10: 164.18"}},
      {"flat",
       {"1: 13.12", "2: 66.68", "3: 564.22", "4: 89.03", "5: 1702.37", "6: 2031.66", "7: 94.86", "8: 110.97",
        "9: 62.12", "10: 265.00"}},
  };
  TScratchFolder Folder("golden-log");
  for (const TFirstRound& Case : Cases) {
    SCOPED_TRACE(Case.Distribution);
    const TOutcome Run = testing::RunBatch(
        Folder.Path, std::string("--seed 7 --parties 10 --rounds 20 --distribution ") + Case.Distribution);
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_EQ(FirstLines(Run.Out, 10), Case.Lines);
  }
}

}  // namespace
}  // namespace quorvane
