// The count's log line and the count's edge cases that can be worked out by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "HandPlacedModel.h"
#include "RecordingDisplay.h"
#include "model/PopulationSetup.h"
#include "model/VoteCount.h"

namespace quorvane {
namespace {

TEST(VoteLine, TwoDecimalsWithTheGivenSeparator) {
  struct TCase {
    int Id;
    double Total;
    const char* Separator;
    const char* Line;
  };
  const TCase Cases[] = {
      {3, 987.654, ".", "3: 987.65"}, {1, 0.0, ".", "1: 0.00"},         {2, 251.079, ".", "2: 251.08"},
      {4, 7.0, ".", "4: 7.00"},       {3, 987.654, ",", "3: 987,65"},   {10, 10000.0, ".", "10: 10000.00"},
      {5, 0.125, ".", "5: 0.12"},     {6, 0.375, ",", "6: 0,38"},       {7, 1234.5678, "\xd9\xab", "7: 1234\xd9\xab" "57"},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(VoteLine(Case.Id, Case.Total, Case.Separator), Case.Line);
}

TEST(VoteLine, AgreesWithPrintfOnManyTotals) {
  std::mt19937_64 Source(7);
  std::uniform_real_distribution<double> Totals(0.0, 10000.0);
  for (int k = 0; k < 20000; ++k) {
    // Every other value is an exact binary half-cent, where the rounding of the tie shows.
    const double Total = (k % 2) ? Totals(Source) : std::floor(Totals(Source)) + 0.125 + 0.25 * (k % 4);
    char Expected[64];
    std::snprintf(Expected, sizeof Expected, "%d: %.2f", 1 + k % 10, Total);
    ASSERT_EQ(VoteLine(1 + k % 10, Total, "."), Expected);
  }
}

TEST(CountVotes, AVoterOnAPartysPointTurnsOutWholly) {
  auto Model = testing::HandPlacedModel({{76, 76}}, {{10, 10}, {40, 40}});
  testing::TRecordingDisplay Display;
  CountVotes(Model->State, Display);
  EXPECT_DOUBLE_EQ(Model->State.Parties[1].Votes + Model->State.Parties[2].Votes, 1.0);
  EXPECT_GT(Model->State.Parties[1].Votes, 0.999999);
  EXPECT_EQ(Display.Log, (std::vector<std::string>{"1: 1.00", "2: 0.00"}));
}

TEST(CountVotes, TotalsLieBetweenHalfAndAllOfTheVoters) {
  for (const int Distribution : {0, 1, 2}) {
    auto Model = std::make_unique<TModel>();
    StartupValues(Model->State, Model->Random, Distribution, 3, 17u);
    testing::TRecordingDisplay Display;
    CountVotes(Model->State, Display);
    double Sum = 0;
    for (int p = 1; p <= 10; ++p) Sum += Model->State.Parties[p].Votes;
    EXPECT_GT(Sum, 5000.0);
    EXPECT_LT(Sum, 10000.0);
    EXPECT_EQ(Display.Log.size(), 10u);
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(Display.Log[p - 1].rfind(std::to_string(p) + ": ", 0), 0u);
  }
}

TEST(CountVotes, PopularityFollowsVotesOnlyUnderTheVotesDependentRule) {
  auto Model = std::make_unique<TModel>();
  StartupValues(Model->State, Model->Random, 0, 2, 23u);
  TModelState& State = Model->State;
  testing::TRecordingDisplay Display;
  Display.Popularity = 1;
  CountVotes(State, Display);
  for (int p = 1; p <= 5; ++p) EXPECT_NEAR(State.Parties[p].Popularity, State.Parties[p].Votes / 2000.0, 1e-12);

  const TModelState Before = State;
  Display.Popularity = 0;  // back to "Constant": popularity freezes at its last value
  CountVotes(State, Display);
  for (int p = 1; p <= 5; ++p) {
    EXPECT_EQ(State.Parties[p].Popularity, Before.Parties[p].Popularity);
    EXPECT_EQ(State.Parties[p].LastVotes, Before.Parties[p].Votes);
  }
}

TEST(CountVotes, WithNoPartiesNothingHappens) {
  auto Model = testing::HandPlacedModel({{76, 76}}, {});
  testing::TRecordingDisplay Display;
  CountVotes(Model->State, Display);
  EXPECT_TRUE(Display.Calls.empty());
}

}  // namespace
}  // namespace quorvane
