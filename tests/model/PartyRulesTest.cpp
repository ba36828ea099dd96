// The decision rules and the nearest-party vote on populations small enough to work out by hand, and
// the two facts of the field that follow from their definitions alone: stickers never move, predators
// collapse onto one cell, and two aggregators under nearest voting are Lloyd's algorithm on the
// voters, which settles a two-point centroidal Voronoi tessellation of a Gaussian at sd * sqrt(2/pi)
// from its mean. The runs' agreement with the plain transcription is the equality tables' work.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include <memory>

#include "EngineSettingsMatrix.h"
#include "HandPlacedModel.h"
#include "model/PartyMovement.h"
#include "model/PartyRule.h"
#include "model/PopulationSetup.h"
#include "model/ResearchSummary.h"
#include "model/Simulation.h"
#include "model/VoteCount.h"

namespace quorvane {
namespace {

using testing::HandPlacedModel;

// Parties 1, 2 and 3 share cell (10, 10), point (76, 76); party 4 stands on (20, 20), point (156, 156).
// Voter A sits on the shared point, voter B on party 4's, voter C at (116, 116), level with both.
// A: 1/3 each to 1, 2, 3. B: 1 to party 4. C: all four tied, 1/4 each.
TEST(NearestVote, TiedPartiesSplitAVoteExactly) {
  for (const testing::TNamedSettings& Named : testing::AllEngineSettings()) {
    SCOPED_TRACE(Named.Name);
    QUORVANE_SKIP_UNLESS_OFFERED(Named.Settings.Path);
    auto Model = HandPlacedModel({{76, 76}, {156, 156}, {116, 116}}, {{10, 10}, {10, 10}, {10, 10}, {20, 20}});
    Model->Engine.Settings = Named.Settings;
    const TCountTotals Votes = Model->Engine.CountTotals(Model->State, TVoteModel::Nearest);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(Votes[p], 1.0 / 3 + 0.0 + 0.25);
    EXPECT_EQ(Votes[4], 0.0 + 1.0 + 0.25);
    // Party 4 tried on the shared cell ties with the three parties there for every voter.
    EXPECT_EQ(SiteVotes(*Model, 4, 10, 10, TVoteModel::Nearest), 0.25 + 0.25 + 0.25);
    // Party 1 tried on (20, 20) shares voter B with party 4, loses A to parties 2 and 3 and ties four ways
    // for C.
    EXPECT_EQ(SiteVotes(*Model, 1, 20, 20, TVoteModel::Nearest), 0.0 + 0.5 + 0.25);
  }
}

// Under nearest voting the count's log is the same kind of line and the turnout is the number of voters.
TEST(NearestVote, TheCountLogsNearestVotesAndTheTurnoutIsEveryVoter) {
  auto Model = HandPlacedModel({{76, 76}, {156, 156}, {116, 116}}, {{10, 10}, {20, 20}});
  TRunSettings Settings;
  Settings.VoteModel = TVoteModel::Nearest;
  struct TLog : TRunListener {
    std::vector<std::string> Lines;
    void LogLine(const std::string& Line) override { Lines.push_back(Line); }
  } Log;
  CountVotes(*Model, Settings, Log);
  EXPECT_EQ(Log.Lines, (std::vector<std::string>{"1: 1.50", "2: 1.50"}));
  EXPECT_EQ(Turnout(Model->State, TVoteModel::Nearest), 3.0);
  EXPECT_EQ(Turnout(Model->State, TVoteModel::Probabilistic), 3.0);  // the sum of the votes
}

// The memory of results keys every answer by the question: a probabilistic trial count, a nearest one,
// and an aggregator's sums under each model never stand in for one another.
TEST(NearestVote, TheMemoryNeverAnswersOneVoteModelWithTheOther) {
  const auto Fresh = [] {
    return HandPlacedModel({{30, 40}, {200, 210}, {116, 116}, {300, 20}}, {{10, 10}, {20, 20}, {30, 5}});
  };
  TTrialCellList Trials;
  Trials.Add({19, 19});
  Trials.Add({20, 20});
  Trials.Add({21, 21});
  auto Remembering = Fresh();
  for (const TVoteModel First : {TVoteModel::Probabilistic, TVoteModel::Nearest}) {
    const TVoteModel Second = First == TVoteModel::Nearest ? TVoteModel::Probabilistic : TVoteModel::Nearest;
    auto Model = Fresh();
    Model->Engine.TrialTotals(Model->State, 2, Trials, First);
    Model->Engine.CentroidSums(Model->State, 2, First);
    Model->Engine.CountTotals(Model->State, First);
    EXPECT_EQ(Model->Engine.TrialTotals(Model->State, 2, Trials, Second),
              Fresh()->Engine.TrialTotals(Fresh()->State, 2, Trials, Second));
    const TCentroidSums Sums = Model->Engine.CentroidSums(Model->State, 2, Second);
    auto Other = Fresh();
    const TCentroidSums Expected = Other->Engine.CentroidSums(Other->State, 2, Second);
    EXPECT_EQ(Sums.Weight, Expected.Weight);
    EXPECT_EQ(Sums.X, Expected.X);
    EXPECT_EQ(Model->Engine.CountTotals(Model->State, Second), Other->Engine.CountTotals(Other->State, Second));
  }
}

// An aggregator alone has every voter's whole vote under nearest voting, so its centroid is the voters'
// mean; the centroid's cell is round((c + 4) / 8) with halves to even, then one king's step.
TEST(Aggregator, StepsTowardTheCentroidsCellRoundedHalfToEven) {
  struct TCase {
    const char* Name;
    std::vector<std::pair<int, int>> Voters;
    std::pair<int, int> Start;
    TCellPosition Expected;
  };
  const TCase Cases[] = {
      {"half below an even cell goes down", {{80, 84}}, {11, 11}, {10, 11}},   // (80 + 4) / 8 = 10.5 -> 10
      {"half below an odd cell goes up", {{88, 84}}, {11, 11}, {12, 11}},      // 11.5 -> 12
      {"on its own cell it stays", {{84, 84}}, {11, 11}, {11, 11}},
      {"mean of two voters, diagonal step", {{300, 300}, {340, 316}}, {11, 11}, {12, 12}},
      {"a far voter's cell is clamped to the grid", {{-20000, 20000}}, {2, 49}, {1, 50}},
      {"no voters: it stays", {}, {25, 25}, {25, 25}},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    for (const TVoteModel VoteModel : {TVoteModel::Nearest, TVoteModel::Probabilistic}) {
      auto Model = HandPlacedModel(Case.Voters, {Case.Start});
      EXPECT_EQ(AggregatorTurn(*Model, 1, VoteModel), Case.Expected);
    }
  }
}

// Heading 0 is (1, 0): a hunter that moved last turn and gained keeps it and draws nothing; otherwise
// it turns by 2 + below(5) (into the back half), drawn at its turn; its first turn draws below(8).
// A step off the grid leaves it where it is and counts as no move.
TEST(Hunter, KeepsItsHeadingOnlyWhileItPays) {
  struct TCase {
    const char* Name;
    int8_t Heading;
    bool Moved;
    double Votes, LastVotes;
    std::pair<int, int> Cell;
    bool Turns;
  };
  const TCase Cases[] = {
      {"moved and gained: keeps", 0, true, 11.0, 10.0, {20, 20}, false},
      {"moved, votes level: turns", 0, true, 10.0, 10.0, {20, 20}, true},
      {"gained without moving: turns", 0, false, 11.0, 10.0, {20, 20}, true},
      {"moved and lost: turns", 3, true, 9.0, 10.0, {20, 20}, true},
      {"first turn: draws a heading", -1, false, 0.0, 0.0, {20, 20}, true},
      {"keeps a heading that leaves the grid: stays", 4, true, 11.0, 10.0, {1, 1}, false},
  };
  constexpr int Directions[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    auto Model = HandPlacedModel({{100, 100}}, {Case.Cell});
    Model->Random.Seed(7);
    Model->State.Hunters[1] = THunterMemory{Case.Heading, Case.Moved};
    Model->State.Parties[1].Votes = Case.Votes;
    Model->State.Parties[1].LastVotes = Case.LastVotes;
    TRandom Expected = Model->Random;
    int Heading = Case.Heading;
    if (Case.Heading < 0)
      Heading = static_cast<int>(Expected.UniformBelow(8));
    else if (Case.Turns)
      Heading = (Heading + 2 + static_cast<int>(Expected.UniformBelow(5))) % 8;
    const TCellPosition Cell = HunterTurn(*Model, 1, TVoteModel::Probabilistic);
    EXPECT_EQ(Model->State.Hunters[1].Heading, Heading);
    const int X = Case.Cell.first + Directions[Heading][0];
    const int Y = Case.Cell.second + Directions[Heading][1];
    const bool OnGrid = CellInGrid(X, Y);
    EXPECT_EQ(Model->State.Hunters[1].Moved, OnGrid);
    const TCellPosition Stay{static_cast<uint8_t>(Case.Cell.first), static_cast<uint8_t>(Case.Cell.second)};
    const TCellPosition Step{static_cast<uint8_t>(X), static_cast<uint8_t>(Y)};
    EXPECT_EQ(Cell, OnGrid ? Step : Stay);
    EXPECT_EQ(Model->Random.UniformBelow(1u << 31), Expected.UniformBelow(1u << 31)) << "the same draws were taken";
    if (Case.Turns && Case.Heading >= 0) {
      const int Turn = (Heading - Case.Heading + 8) % 8;
      EXPECT_TRUE(Turn >= 2 && Turn <= 6) << "a turn into the back half, not " << Turn;
    }
  }
}

// The largest party by this round's votes (ties to the lowest number) stays; the others step toward it.
TEST(Predator, StepsTowardTheLargestPartyTiesToTheLowestNumber) {
  auto Model = HandPlacedModel({}, {{10, 10}, {20, 5}, {20, 20}, {15, 12}});
  const double Votes[] = {0.0, 3.0, 5.0, 5.0, 1.0};
  for (int p = 1; p <= 4; ++p) Model->State.Parties[p].Votes = Votes[p];
  EXPECT_EQ(PredatorTurn(*Model, 1, TVoteModel::Nearest), (TCellPosition{11, 9}));
  EXPECT_EQ(PredatorTurn(*Model, 2, TVoteModel::Nearest), (TCellPosition{20, 5})) << "party 2 is the largest";
  EXPECT_EQ(PredatorTurn(*Model, 3, TVoteModel::Nearest), (TCellPosition{20, 19}));
  EXPECT_EQ(PredatorTurn(*Model, 4, TVoteModel::Nearest), (TCellPosition{16, 11}));
}

TPopulationSettings Unimodal(int Parties, int32_t Voters) {
  TPopulationSettings Population;
  Population.PartyCount = Parties;
  Population.VoterCount = Voters;
  return Population;
}

TEST(PartyRules, StickersEndAStopWhenStillRunAfterItsFirstRound) {
  TSimulation Simulation;
  Simulation.NewPopulation(Unimodal(4, 2000), 3);
  const TModelState Before = Simulation.State();
  TRunSettings Settings;
  Settings.MaxRound = 50;
  Settings.StopWhenStill = true;
  Settings.Rules.fill(TPartyRule::Sticker);
  EXPECT_EQ(Simulation.Run(Settings).RoundsMade, 1);
  for (int p = 1; p <= 4; ++p) {
    EXPECT_EQ(Simulation.State().Parties[p].X, Before.Parties[p].X);
    EXPECT_EQ(Simulation.State().Parties[p].Y, Before.Parties[p].Y);
  }
}

TEST(PartyRules, PredatorsCollapseOntoOneCell) {
  for (const TVoteModel VoteModel : {TVoteModel::Probabilistic, TVoteModel::Nearest})
    for (const uint32_t Seed : {1u, 2u, 3u, 4u, 5u}) {
      SCOPED_TRACE("seed " + std::to_string(Seed));
      TSimulation Simulation;
      Simulation.NewPopulation(Unimodal(5, 2000), Seed);
      TRunSettings Settings;
      Settings.MaxRound = 60;
      Settings.Rules.fill(TPartyRule::Predator);
      Settings.VoteModel = VoteModel;
      Simulation.Run(Settings);
      const TModelState& State = Simulation.State();
      for (int p = 2; p <= 5; ++p) {
        EXPECT_EQ(State.Parties[p].X, State.Parties[1].X);
        EXPECT_EQ(State.Parties[p].Y, State.Parties[1].Y);
      }
    }
}

// Two aggregators under nearest voting on the unimodal voters (sd 50 px on each axis) over 100 rounds:
// their mean distance from the voters' mean point, averaged over seeds 1 .. 100, is within 2.5 px of
// the two-point centroidal Voronoi tessellation's 50 * sqrt(2 / pi) = 39.89 px.
TEST(PartyRules, TwoAggregatorsUnderNearestVotingSettleWhereLloydsAlgorithmDoes) {
  double Sum = 0.0;
  for (uint32_t Seed = 1; Seed <= 100; ++Seed) {
    TSimulation Simulation;
    Simulation.NewPopulation(Unimodal(2, WindowVoters), Seed);
    TRunSettings Settings;
    Settings.MaxRound = 100;
    Settings.Rules.fill(TPartyRule::Aggregator);
    Settings.VoteModel = TVoteModel::Nearest;
    Simulation.Run(Settings);
    const TPlanePoint Mean = *VoterMeanPoint(Simulation.State());
    Sum += (DistanceToMean(Simulation.State().Parties[1], Mean) + DistanceToMean(Simulation.State().Parties[2], Mean)) / 2;
  }
  const double Theory = 50.0 * std::sqrt(2.0 / std::acos(-1.0));
  std::printf("two aggregators: mean eccentricity %.2f px, theory %.2f px\n", Sum / 100, Theory);
  EXPECT_NEAR(Sum / 100, Theory, 2.5);
}

}  // namespace
}  // namespace quorvane
