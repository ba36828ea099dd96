// The long-run columns worked out by hand: a run of stickers and a predator on a few hand-placed
// voters, whose every round can be followed on paper, gives the averages' values and the burn-in's
// place; configurations fed to the tracker one round at a time give the cycles and the fixed
// points; and real runs of every rule set give the last round's values as the summary's own bits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../model/HandPlacedModel.h"
#include "experiment/ExperimentSettings.h"
#include "experiment/LongRunOutcomes.h"
#include "experiment/RunRecorder.h"
#include "experiment/SettingsTable.h"
#include "experiment/SweepRunner.h"
#include "model/Simulation.h"
#include "model/SimulationRun.h"

namespace quorvane {
namespace {

// Voters at (4, 4), (4, 4) and (44, 4): the mean point is (52/3, 4). Party 1, a sticker on cell
// (1, 1) (pixel (4, 4)), is the nearest party of the first two voters; party 2, a predator starting
// on cell (8, 1) (pixel (60, 4)), chases the largest party one cell a round: (7, 1), (6, 1), ...
// Under nearest-party voting the counts are whole votes.
struct TChase {
  std::unique_ptr<TModel> Model = testing::HandPlacedModel({{4, 4}, {4, 4}, {44, 4}}, {{1, 1}, {8, 1}});
  TRunSettings Run{};
  TSweepItem Item{};

  explicit TChase(int32_t Rounds) {
    Run.MaxRound = Rounds;
    Run.VoteModel = TVoteModel::Nearest;
    Run.Rules[1] = TPartyRule::Sticker;
    Run.Rules[2] = TPartyRule::Predator;
    Item.VoterCount = 3;
    Item.PartyCount = 2;
    Item.Rounds = Rounds;
    Item.VoteModel = TVoteModel::Nearest;
    Item.Rules.Named = 2;
    Item.Rules.Rules[0] = TPartyRule::Sticker;
    Item.Rules.Rules[1] = TPartyRule::Predator;
  }

  TLongRunOutcomes Outcomes(TLongRunSettings LongRun) {
    TRunRecorder Recorder(*Model, Item, {.Summary = true}, nullptr, LongRun);
    Recorder.BeginRun(1, 1);
    TSimulationRun Running(*Model, Run, Recorder);
    Running.Run();
    Recorder.EndRun(Running.RoundNo);
    return Recorder.Rows.Summaries.at(0).LongRun;
  }
};

// The chase round by round: party 2's column after round r is 8 - r until it reaches party 1's
// cell after round 7 (party 1 has the most votes throughout, so party 2 keeps stepping).
// Each round's values, from the formulas: effective parties of the count (2 votes and 1 vote give
// 1 / (4/9 + 1/9) = 1.8 while the third voter is nearer to party 2), eccentricity of the cells after
// the moves, mean nearest distance of the cells after the moves.
struct TRoundValues {
  double EffectiveParties, Eccentricity, MeanNearest;
};

TRoundValues ByHand(int PartyTwoColumnAtCount, int PartyTwoColumnAfterMove) {
  const double MeanX = 52.0 / 3.0;
  // The third voter's nearest party at the count: party 2 at pixel 8c - 4 is nearer than party 1
  // at 4 when |44 - (8c - 4)| < 40.
  const int Pixel = 8 * PartyTwoColumnAtCount - 4;
  const bool ThirdToTwo = std::abs(44 - Pixel) < 40;
  const double Share1 = ThirdToTwo ? 2.0 / 3.0 : 1.0;
  const double Share2 = ThirdToTwo ? 1.0 / 3.0 : 0.0;
  double SumOfSquares = 0.0;
  SumOfSquares += Share1 * Share1;
  SumOfSquares += Share2 * Share2;
  const int After = 8 * PartyTwoColumnAfterMove - 4;
  double Distance = 0.0;
  Distance += std::sqrt((4 - MeanX) * (4 - MeanX) + 0.0);
  Distance += std::sqrt((After - MeanX) * (After - MeanX) + 0.0);
  const double ThirdNearest = std::min(40.0, std::abs(44.0 - After));
  double Nearest = 0.0;
  Nearest += 0.0;
  Nearest += 0.0;
  Nearest += std::sqrt(ThirdNearest * ThirdNearest);
  return {1.0 / SumOfSquares, Distance / 2, Nearest / 3};
}

TEST(LongRunOutcomes, AveragesOfAHandFollowedChaseStartAfterTheBurnIn) {
  constexpr int32_t Rounds = 5;
  for (const int32_t BurnIn : {0, 2, 4}) {
    TChase Chase(Rounds);
    const TLongRunOutcomes Got = Chase.Outcomes({.BurnIn = BurnIn, .CycleWindow = 64});
    double EffectiveSum = 0.0, EccentricitySum = 0.0, NearestSum = 0.0;
    // Round r counts with party 2 on column 9 - r and moves it to 8 - r.
    for (int r = BurnIn + 1; r <= Rounds; ++r) {
      const TRoundValues Values = ByHand(9 - r, 8 - r);
      EffectiveSum += Values.EffectiveParties;
      EccentricitySum += Values.Eccentricity;
      NearestSum += Values.MeanNearest;
    }
    SCOPED_TRACE("burn-in " + std::to_string(BurnIn));
    EXPECT_EQ(Got.AverageEffectiveParties, EffectiveSum / (Rounds - BurnIn));
    EXPECT_EQ(Got.AverageEccentricity, EccentricitySum / (Rounds - BurnIn));
    EXPECT_EQ(Got.AverageMeanNearestDistance, NearestSum / (Rounds - BurnIn));
    EXPECT_FALSE(Got.Settled);
    EXPECT_EQ(Got.CycleLength, 0);
  }
  // The first count is 2 votes to 1 (party 2 on column 8, pixel 60, is 16 px from the third voter).
  EXPECT_DOUBLE_EQ(ByHand(8, 7).EffectiveParties, 1.8);
}

TEST(LongRunOutcomes, TheChaseSettlesWhereThePredatorReachesItsPrey) {
  // Party 2 reaches party 1's cell after 7 rounds and then steps no more: one still round later the
  // run is on a fixed point, and the positions repeat with period 1.
  TChase Chase(9);
  const TLongRunOutcomes Got = Chase.Outcomes({.BurnIn = 8, .CycleWindow = 4});
  EXPECT_TRUE(Got.Settled);
  EXPECT_EQ(Got.CycleLength, 1);
  // Round 9 alone: both parties on pixel (4, 4), every voter's vote shared evenly between them.
  EXPECT_EQ(Got.AverageEffectiveParties, 2.0);
  EXPECT_EQ(Got.AverageMeanNearestDistance, 40.0 / 3);
}

TRuleSet TwoParties(TPartyRule First, TPartyRule Second) {
  TRuleSet Rules;
  Rules.Named = 2;
  Rules.Rules[0] = First;
  Rules.Rules[1] = Second;
  return Rules;
}

// Drives the tracker with the cells of party 1 along Columns (row 1, party 2 fixed), one round each.
TLongRunOutcomes Follow(const std::vector<int>& Columns, int32_t Window,
                        TRuleSet Rules = TwoParties(TPartyRule::Climber, TPartyRule::Climber),
                        bool WeightChangesAtTheEnd = false) {
  auto Model = testing::HandPlacedModel({{100, 100}}, {{Columns.front(), 1}, {50, 50}});
  TModelState& State = Model->State;
  TLongRunTracker Tracker;
  Tracker.Begin(Model->Engine, State, TVoteModel::Probabilistic, {.BurnIn = 0, .CycleWindow = Window}, Rules);
  for (std::size_t r = 1; r < Columns.size(); ++r) {
    Tracker.RoundStarted(State);
    if (WeightChangesAtTheEnd && r + 1 == Columns.size()) State.Parties[2].Popularity += 0.5;
    Tracker.RoundCounted(State, static_cast<int32_t>(r));
    State.Parties[1].X = Columns[r];
    Tracker.RoundMoved(State, static_cast<int32_t>(r));
  }
  return Tracker.Outcomes();
}

TEST(LongRunOutcomes, CyclesAreTheSmallestPeriodSeenTwiceInTheWindow) {
  struct TCase {
    const char* Name;
    std::vector<int> Columns;  // the start's, then each round's
    int32_t Window;
    int32_t Cycle;
    bool Settled;
  };
  const std::vector<TCase> Cases = {
      {"still at the end", {1, 2, 3, 4, 4}, 64, 1, true},
      {"moving to the end", {1, 2, 3, 4, 5}, 64, 0, false},
      {"period 2", {1, 2, 3, 2, 3, 2, 3}, 64, 2, false},
      {"period 3 needs a window of 6", {5, 1, 2, 3, 1, 2, 3}, 5, 0, false},
      {"period 3 in a window of 6", {5, 1, 2, 3, 1, 2, 3}, 6, 3, false},
      {"only one period seen", {5, 6, 1, 2, 3, 1, 2}, 64, 0, false},
      {"the start counts", {2, 3, 2, 3}, 64, 2, false},
      {"a period 2 that ends the window's period 4", {1, 2, 1, 3, 1, 2, 1, 2, 1, 2}, 64, 2, false},
      {"period 4", {1, 2, 1, 3, 1, 2, 1, 3}, 64, 4, false},
      {"one round, still", {7, 7}, 2, 1, true},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TLongRunOutcomes Got = Follow(Case.Columns, Case.Window);
    EXPECT_EQ(Got.CycleLength, Case.Cycle);
    EXPECT_EQ(Got.Settled, Case.Settled);
  }
}

TEST(LongRunOutcomes, AStillRoundSettlesUnlessAHunterDrawsOrAPredatorSeesTheWeightsMove) {
  using enum TPartyRule;
  struct TCase {
    const char* Name;
    TRuleSet Rules;
    bool WeightChanges;
    bool Settled;
  };
  const std::vector<TCase> Cases = {
      {"climbers", TwoParties(Climber, Climber), false, true},
      // Climbers, aggregators and stickers decide from the cells: weights still moving change nothing.
      {"climber and aggregator, weights moving", TwoParties(Climber, Aggregator), true, true},
      {"sticker and predator", TwoParties(Sticker, Predator), false, true},
      // A predator chases the party with the most votes, which moving weights may change.
      {"predator, weights moving", TwoParties(Sticker, Predator), true, false},
      // A hunter that stood still turns at random on its next turn.
      {"hunter", TwoParties(Hunter, Sticker), false, false},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TLongRunOutcomes Got = Follow({1, 2, 2}, 64, Case.Rules, Case.WeightChanges);
    EXPECT_EQ(Got.Settled, Case.Settled);
    EXPECT_EQ(Got.CycleLength, 1) << "the positions repeat whatever the rules";
  }
}

// Every rule set and both vote models and popularity rules: with a burn-in of R - 1 each average is
// the last round's value, which must be the summary's final value bit for bit.
TEST(LongRunOutcomes, TheLastRoundsValuesAreTheSummarysOwn) {
  const std::vector<std::vector<std::pair<std::string, std::vector<std::string>>>> Sweeps = {
      {{"seeds", {"1..3"}}, {"parties", {"2"}}, {"rounds", {"40"}}, {"burn_in", {"39"}}, {"voters", {"500"}},
       {"rules", {"climber,hunter,aggregator,predator,sticker+hunter"}}},
      {{"seeds", {"4"}}, {"parties", {"3"}}, {"rounds", {"25"}}, {"burn_in", {"24"}}, {"voters", {"0,300"}},
       {"popularity", {"votes"}}},
      {{"seeds", {"5"}}, {"parties", {"4"}}, {"rounds", {"30"}}, {"burn_in", {"29"}}, {"voters", {"400"}},
       {"vote_model", {"nearest"}}, {"rules", {"climber,aggregator"}}},
  };
  int Checked = 0;
  for (const auto& Given : Sweeps) {
    TExperimentSettings Settings;
    ASSERT_EQ(ReadSettings(Given, Settings, [](std::string_view Name) { return std::string(Name); }, {}), "");
    TSweepPlan Plan;
    Plan.Settings = &Settings;
    Plan.Wants.Summary = true;
    const TSweep Sweep(Settings.Axes);
    TSimulation Simulation;
    for (uint64_t i = 0; i < Sweep.Size(); ++i) {
      const TCancellation Cancellation;
      const TItemOutput Output = RunItem(Plan, Cancellation, Sweep.At(i), Simulation, nullptr, {});
      ASSERT_EQ(Output.Error, "");
      for (const TRunSummaryRow& Row : Output.Rows.Summaries) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(Row.LongRun.AverageEffectiveParties, Row.EffectiveParties);
        EXPECT_EQ(Row.LongRun.AverageEccentricity, Row.Eccentricity);
        EXPECT_EQ(Row.LongRun.AverageMeanNearestDistance, Row.MeanNearestDistance);
        ++Checked;
      }
    }
  }
  EXPECT_EQ(Checked, 3 * 5 + 2 + 2);
}

}  // namespace
}  // namespace quorvane
