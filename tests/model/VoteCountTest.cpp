// The count's log line, a count worked out by hand in closed form, and the count's edge cases.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "EngineSettingsMatrix.h"
#include "HandPlacedModel.h"
#include "RecordingListener.h"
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

// Party 1 on cell (10, 10), point (76, 76), popularity 1.5; party 2 on (12, 10), point (92, 76),
// popularity 0.5; the rule "Votes Dependent". Three voters:
//   A on (76, 76): d2 = 0 and 256, UtilitySum S = 1.5 + 0.5/257^2, Turnout 1,
//                  shares 1.5 / S and (0.5/257^2) / S
//   B on (84, 76): d2 = 64 and 64, S = 2/65^2, Turnout T = 0.5 + 2/65^2, shares 0.75 T and 0.25 T
//   C on (76, 79): d2 = 9 and 265, S = 1.5/10^2 + 0.5/266^2, Turnout T = 0.5 + S,
//                  shares (1.5/10^2) T / S and (0.5/266^2) T / S
// Worked out in exact fractions, the totals are 1.89011454248538991768035727228 and
// 0.125365896834201939124978574792, and the new popularities (Votes - 2000) * 0.0005 + 1 are
// 0.000945057271242694958840178636139 and 0.0000626829484171009695624892873962.
TEST(CountVotes, ThreeVotersWorkedOutByHand) {
  for (const testing::TNamedSettings& Named : testing::AllEngineSettings()) {
    SCOPED_TRACE(Named.Name);
    auto Model = testing::HandPlacedModel({{76, 76}, {84, 76}, {76, 79}}, {{10, 10}, {12, 10}});
    Model->Engine.Settings = Named.Settings;
    TModelState& State = Model->State;
    State.Parties[1].Popularity = 1.5;
    State.Parties[2].Popularity = 0.5;
    State.Parties[1].Votes = 17.0;
    testing::TRecordingListener Display;
    CountVotes(*Model, TRunSettings{20, TPopularity::VotesDependent}, Display);
    EXPECT_NEAR(State.Parties[1].Votes, 1.89011454248538991768035727228, 1e-12);
    EXPECT_NEAR(State.Parties[2].Votes, 0.125365896834201939124978574792, 1e-12);
    EXPECT_EQ(State.Parties[1].LastVotes, 17.0);
    EXPECT_NEAR(State.Parties[1].Popularity, 0.000945057271242694958840178636139, 1e-12);
    EXPECT_NEAR(State.Parties[2].Popularity, 0.0000626829484171009695624892873962, 1e-12);
    EXPECT_EQ(Display.Log, (std::vector<std::string>{"1: 1.89", "2: 0.13"}));
  }
}

TEST(CountVotes, AVoterOnAPartysPointTurnsOutWholly) {
  auto Model = testing::HandPlacedModel({{76, 76}}, {{10, 10}, {40, 40}});
  testing::TRecordingListener Display;
  CountVotes(*Model, TRunSettings{}, Display);
  EXPECT_DOUBLE_EQ(Model->State.Parties[1].Votes + Model->State.Parties[2].Votes, 1.0);
  EXPECT_GT(Model->State.Parties[1].Votes, 0.999999);
  EXPECT_EQ(Display.Log, (std::vector<std::string>{"1: 1.00", "2: 0.00"}));
}

TEST(CountVotes, TotalsLieBetweenHalfAndAllOfTheVoters) {
  for (const int Distribution : {0, 1, 2}) {
    auto Model = std::make_unique<TModel>();
    StartupValues(Model->State, Model->Random, Distribution, 3, 17u);
    testing::TRecordingListener Display;
    CountVotes(*Model, TRunSettings{}, Display);
    double Sum = 0;
    for (int p = 1; p <= 10; ++p) Sum += Model->State.Parties[p].Votes;
    EXPECT_GT(Sum, 5000.0);
    EXPECT_LT(Sum, 10000.0);
    ASSERT_EQ(Display.Log.size(), 10u);
    for (int p = 1; p <= 10; ++p) EXPECT_EQ(Display.Log[p - 1].rfind(std::to_string(p) + ": ", 0), 0u);
  }
}

TEST(CountVotes, PopularityFollowsVotesOnlyUnderTheVotesDependentRule) {
  auto Model = std::make_unique<TModel>();
  StartupValues(Model->State, Model->Random, 0, 2, 23u);
  TModelState& State = Model->State;
  testing::TRecordingListener Display;
  CountVotes(*Model, TRunSettings{20, TPopularity::VotesDependent}, Display);
  for (int p = 1; p <= 5; ++p) EXPECT_NEAR(State.Parties[p].Popularity, State.Parties[p].Votes / 2000.0, 1e-12);

  const TModelState Before = State;
  // Back to "Constant": popularity freezes at its last value.
  CountVotes(*Model, TRunSettings{20, TPopularity::Constant}, Display);
  for (int p = 1; p <= 5; ++p) {
    EXPECT_EQ(State.Parties[p].Popularity, Before.Parties[p].Popularity);
    EXPECT_EQ(State.Parties[p].LastVotes, Before.Parties[p].Votes);
  }
}

TEST(CountVotes, WithNoPartiesNothingHappens) {
  auto Model = testing::HandPlacedModel({{76, 76}}, {});
  testing::TRecordingListener Display;
  CountVotes(*Model, TRunSettings{}, Display);
  EXPECT_TRUE(Display.Calls.empty());
}

}  // namespace
}  // namespace quorvane
