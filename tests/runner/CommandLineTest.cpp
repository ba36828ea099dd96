// The options hold the sweep's axes as the sweep takes them: the seeds as given (none for the
// clock), the named settings as the model's enumerators and the counted ones as their values, each
// in the order given, defaulting to the window's selection at start; and the settings that hold for
// the whole sweep. The help names the same defaults the options hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/CommandLine.h"

namespace quorvane {
namespace {

struct TAxesCase {
  std::vector<std::string> Arguments;
  TSweepAxes Axes;
};

TEST(BatchOptions, HoldTheSweepsAxes) {
  using enum TDistribution;
  using enum TPopularity;
  const TAxesCase Cases[] = {
      {{}, {{}, {Unimodal}, {10000}, {5}, {50}, {Constant}}},
      {{"--seed", "7"}, {{7}, {Unimodal}, {10000}, {5}, {50}, {Constant}}},
      {{"--seeds", "3..5,1", "--distribution", "flat,unimodal", "--parties", "10,2,3", "--rounds", "200,20",
        "--popularity", "votes"},
       {{3, 4, 5, 1}, {Flat, Unimodal}, {10000}, {10, 2, 3}, {200, 20}, {VotesDependent}}},
      {{"--distribution", "bimodal,flat"}, {{}, {Bimodal, Flat}, {10000}, {5}, {50}, {Constant}}},
      // Values between and beyond the window's menus, at both ends of each range.
      {{"--voters", "0,1,2500,1000000", "--parties", "1,4,7", "--rounds", "1,37,1000000"},
       {{}, {Unimodal}, {0, 1, 2500, 1000000}, {1, 4, 7}, {1, 37, 1000000}, {Constant}}},
  };
  for (const TAxesCase& Case : Cases) {
    std::string Line;
    for (const std::string& Argument : Case.Arguments) Line += Argument + " ";
    SCOPED_TRACE(Line);
    const TParseResult Parsed = ParseBatchOptions(Case.Arguments);
    ASSERT_EQ(Parsed.Kind, TParseResult::TKind::Run) << Parsed.Message;
    const TSweepAxes& Axes = Parsed.Options.Settings.Axes;
    EXPECT_EQ(Axes.Seeds, Case.Axes.Seeds);
    EXPECT_EQ(Axes.Distributions, Case.Axes.Distributions);
    EXPECT_EQ(Axes.Voters, Case.Axes.Voters);
    EXPECT_EQ(Axes.Parties, Case.Axes.Parties);
    EXPECT_EQ(Axes.Rounds, Case.Axes.Rounds);
    EXPECT_EQ(Axes.PopularityRules, Case.Axes.PopularityRules);
  }
}

TEST(BatchOptions, HoldTheWholeSweepsSettings) {
  const TParseResult Default = ParseBatchOptions({});
  ASSERT_EQ(Default.Kind, TParseResult::TKind::Run) << Default.Message;
  EXPECT_TRUE(Default.Options.Settings.StartCells.empty());
  EXPECT_FALSE(Default.Options.Settings.StopWhenStill);
  EXPECT_EQ(Default.Options.Settings.CacheBytes, std::size_t{1024} << 20);
  EXPECT_EQ(Default.Options.Settings.Electorate, nullptr);

  const TParseResult Given =
      ParseBatchOptions({"--parties", "3", "--start", "1,1;50,50;25,3", "--stop-when-still", "--cache-mb", "0"});
  ASSERT_EQ(Given.Kind, TParseResult::TKind::Run) << Given.Message;
  EXPECT_EQ(Given.Options.Settings.StartCells, (std::vector<TCellPosition>{{1, 1}, {50, 50}, {25, 3}}));
  EXPECT_TRUE(Given.Options.Settings.StopWhenStill);
  EXPECT_EQ(Given.Options.Settings.CacheBytes, 0u);
  EXPECT_EQ(ParseBatchOptions({"--cache-mb", "3"}).Options.Settings.CacheBytes, std::size_t{3} << 20);
}

// The help's "=default" of each setting is the value the options take without the flag.
TEST(BatchOptions, TheHelpNamesTheDefaultsTheOptionsHold) {
  const TParseResult Help = ParseBatchOptions({"--help"});
  ASSERT_EQ(Help.Kind, TParseResult::TKind::Help);
  for (const char* Expected : {"unimodal|bimodal|flat=unimodal ", "0..1000000=10000 ", "1..10=5 ", "1..1000000=50 ",
                               "constant|votes=constant ", "0..1048576=1024 "})
    EXPECT_NE(Help.Message.find(Expected), std::string::npos) << Expected << "\n" << Help.Message;
}

}  // namespace
}  // namespace quorvane
