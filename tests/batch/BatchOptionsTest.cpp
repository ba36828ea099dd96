// The options hold the sweep's axes as the sweep takes them: the seeds as given (none for the
// clock), and each setting as the radio group's indices in the order given, defaulting to the
// window's selection at start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/BatchOptions.h"

namespace quorvane {
namespace {

struct TAxesCase {
  std::vector<std::string> Arguments;
  TSweepAxes Axes;
};

TEST(BatchOptions, HoldTheSweepsAxes) {
  const TAxesCase Cases[] = {
      {{}, {{}, {0}, {2}, {1}, {0}}},
      {{"--seed", "7"}, {{7}, {0}, {2}, {1}, {0}}},
      {{"--seeds", "3..5,1", "--distribution", "flat,unimodal", "--parties", "10,2,3", "--rounds", "200,20",
        "--popularity", "votes"},
       {{3, 4, 5, 1}, {2, 0}, {3, 0, 1}, {3, 0}, {1}}},
      {{"--distribution", "bimodal", "--distribution", "flat"}, {{}, {1, 2}, {2}, {1}, {0}}},
  };
  for (const TAxesCase& Case : Cases) {
    std::string Line;
    for (const std::string& Argument : Case.Arguments) Line += Argument + " ";
    SCOPED_TRACE(Line);
    const TParseResult Parsed = ParseBatchOptions(Case.Arguments);
    ASSERT_EQ(Parsed.Kind, TParseResult::TKind::Run) << Parsed.Message;
    const TSweepAxes& Axes = Parsed.Options.Axes;
    EXPECT_EQ(Axes.Seeds, Case.Axes.Seeds);
    EXPECT_EQ(Axes.Distributions, Case.Axes.Distributions);
    EXPECT_EQ(Axes.PartiesIndices, Case.Axes.PartiesIndices);
    EXPECT_EQ(Axes.RoundsIndices, Case.Axes.RoundsIndices);
    EXPECT_EQ(Axes.PopularityRules, Case.Axes.PopularityRules);
  }
}

}  // namespace
}  // namespace quorvane
