// The movement rules on populations small enough to work out by hand: a trial count in closed form,
// the scan order that settles ties, staying put when a neighbour only equals the own cell (before or
// after it in scan order), the neighbourhoods at the grid's edges, the shuffle's draws, and the
// agreement of trial count and count.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "EngineSettingsMatrix.h"
#include "HandPlacedModel.h"
#include "RecordingListener.h"
#include "ReferenceState.h"
#include "model/PartyMovement.h"
#include "model/PopulationSetup.h"
#include "model/VoteCount.h"
#include "reference/PlainRun.h"

namespace quorvane {
namespace {

using testing::HandPlacedModel;

// Party 1 tried on cell (11, 10), whose point is pixel (84, 76); party 2 on (12, 10), point (92, 76).
// Popularity 1.5 and 0.5, which the trial count must leave out. Three voters:
//   A on (76, 76): d2 = 64 and 256,  UtilitySum S = 1/65^2 + 1/257^2, Turnout 0.5 + S, share (1/65^2) T / S
//   B on (84, 76): d2 = 0 and 64,    S = 1 + 1/65^2,                  Turnout 1,       share 1 / S
//   C on (76, 79): d2 = 73 and 265,  S = 1/74^2 + 1/266^2,            Turnout 0.5 + S, share (1/74^2) T / S
// The three shares add up to 1.93420509118308435099830407488 (worked out in exact fractions).
TEST(TrialCount, ThreeVotersWorkedOutByHand) {
  for (const testing::TNamedSettings& Named : testing::AllEngineSettings()) {
    SCOPED_TRACE(Named.Name);
    auto Model = HandPlacedModel({{76, 76}, {84, 76}, {76, 79}}, {{10, 10}, {12, 10}});
    Model->Engine.Settings = Named.Settings;
    Model->State.Parties[1].Popularity = 1.5;
    Model->State.Parties[2].Popularity = 0.5;
    EXPECT_NEAR(SiteVotes(*Model, 1, 11, 10), 1.93420509118308435099830407488, 1e-12);
    TTrialVoteTable Votes;
    TTrialCellTable Cells;
    FillTrialTables(*Model, 1, Votes, Cells);
    ASSERT_EQ(Cells[3][2], (TCellPosition{11, 10}));
    EXPECT_NEAR(Votes[3][2], 1.93420509118308435099830407488, 1e-12);
    // On its own cell: A 1 / (1 + 1/257^2), B (1/65^2) T / (2/65^2) = T / 2 with T = 0.5 + 2/65^2,
    // C (1/10^2) T / S with S = 1/10^2 + 1/266^2 and T = 0.5 + S.
    EXPECT_NEAR(Votes[2][2], 1.75951588980226494283659135172, 1e-12);
  }
}

// Party 1 at (10, 10), whose point is pixel (76, 76). Party 2 stands far away on the axis of
// symmetry of the voters, so that mirrored trial cells give exactly the same total.
struct TieCase {
  const char* Name;
  std::vector<std::pair<int, int>> Voters;
  std::pair<int, int> OtherParty;
  TCellPosition Expected;
};

void PrintTo(const TieCase& Case, std::ostream* Out) { *Out << Case.Name; }

class TieFixture : public ::testing::TestWithParam<TieCase> {};

TEST_P(TieFixture, BestMoveSettlesExactTiesInScanOrder) {
  const TieCase& Case = GetParam();
  auto Model = HandPlacedModel(Case.Voters, {{10, 10}, Case.OtherParty});
  EXPECT_EQ(BestMove(*Model, 1), Case.Expected) << Case.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Ties, TieFixture,
    ::testing::Values(
        // Voters on the points of (9, 10) and (11, 10): those two tie exactly and beat the own cell.
        TieCase{"left before right", {{68, 76}, {84, 76}}, {10, 40}, {9, 10}},
        // Voters on the points of (10, 9) and (10, 11): upper and lower tie exactly.
        TieCase{"upper before lower", {{76, 68}, {76, 84}}, {40, 10}, {10, 9}},
        // One voter halfway between the points of (9, 10) and (10, 10): a tie with the own cell, the
        // tying neighbour coming before the own cell in scan order.
        TieCase{"stays on a tie with its own cell", {{72, 76}}, {40, 40}, {10, 10}},
        // The same with the tying neighbour after the own cell in scan order: to the right, (11, 10),
        // and below, (10, 11). A comparison that let an equal cell win would move the party there.
        TieCase{"stays on a tie with the cell to its right", {{80, 76}}, {40, 40}, {10, 10}},
        TieCase{"stays on a tie with the cell below it", {{76, 80}}, {40, 40}, {10, 10}}),
    [](const auto& Info) {
      std::string Name = Info.param.Name;
      std::replace(Name.begin(), Name.end(), ' ', '_');
      return Name;
    });

TEST(TieFixture, TheTiesAreExactAndBeatTheOwnCell) {
  auto Model = HandPlacedModel({{68, 76}, {84, 76}}, {{10, 10}, {10, 40}});
  const double Left = SiteVotes(*Model, 1, 9, 10);
  EXPECT_EQ(Left, SiteVotes(*Model, 1, 11, 10));
  EXPECT_GT(Left, SiteVotes(*Model, 1, 10, 10));
  auto Single = HandPlacedModel({{72, 76}}, {{10, 10}, {40, 40}});
  EXPECT_EQ(SiteVotes(*Single, 1, 9, 10), SiteVotes(*Single, 1, 10, 10));
  // The ties after the own cell in scan order are exact, and no other neighbour beats them.
  struct TAfter {
    std::pair<int, int> Voter;
    int a, b;  // the tying neighbour's place in the tables
  };
  for (const TAfter& Tie : {TAfter{{80, 76}, 3, 2}, TAfter{{76, 80}, 2, 3}}) {
    auto After = HandPlacedModel({Tie.Voter}, {{10, 10}, {40, 40}});
    TTrialVoteTable Votes;
    TTrialCellTable Cells;
    FillTrialTables(*After, 1, Votes, Cells);
    EXPECT_EQ(Votes[Tie.a][Tie.b], Votes[2][2]);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) EXPECT_LE(Votes[i][j], Votes[2][2]) << "neighbour [" << i << "][" << j << "]";
  }
}

TEST(Neighbourhood, CornersAndBordersEvaluateOnlyCellsInsideTheGrid) {
  struct TEdge {
    int X, Y, Evaluated;
  };
  for (const TEdge Edge : {TEdge{1, 1, 4}, TEdge{50, 25, 6}, TEdge{25, 50, 6}, TEdge{50, 50, 4}, TEdge{20, 20, 9}}) {
    auto Model = HandPlacedModel({{200, 200}, {10, 390}}, {{Edge.X, Edge.Y}, {30, 30}});
    TTrialVoteTable Votes;
    TTrialCellTable Cells;
    FillTrialTables(*Model, 1, Votes, Cells);
    const auto Reference = testing::ReferenceStateOf(Model->State);
    int Evaluated = 0;
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b) {
        const TCellPosition Cell = Cells[a][b];
        if (Cell == TCellPosition{}) {
          EXPECT_EQ(Votes[a][b], 0.0);
          continue;
        }
        ++Evaluated;
        EXPECT_EQ(Cell, (TCellPosition{uint8_t(Edge.X + a - 2), uint8_t(Edge.Y + b - 2)}));
        EXPECT_EQ(Votes[a][b], reference::SiteVotes(*Reference, 1, Cell.Column, Cell.Row));
      }
    EXPECT_EQ(Evaluated, Edge.Evaluated) << "party on (" << Edge.X << ", " << Edge.Y << ")";
  }
}

TEST(Neighbourhood, WithNoVotersEveryPartyStays) {
  auto Model = HandPlacedModel({}, {{1, 1}, {30, 30}});
  EXPECT_EQ(BestMove(*Model, 1), (TCellPosition{1, 1}));
  EXPECT_EQ(BestMove(*Model, 2), (TCellPosition{30, 30}));
}

TEST(MoveParty, SharedCellsLoseTheirMarkWhenEitherPartyLeaves) {
  testing::TRecordingListener Display;
  auto Model = HandPlacedModel({{200, 200}}, {{10, 10}, {11, 10}});
  TModelState& State = Model->State;
  MoveParty(State, Display, 2, {10, 10}, false);
  EXPECT_EQ(State.Grid[10][10].Party, 2);
  EXPECT_EQ(State.Grid[11][10].Party, 0);
  MoveParty(State, Display, 1, {9, 10}, false);
  EXPECT_EQ(State.Grid[10][10].Party, 0) << "party 2 still stands there, but the mark is gone";
  EXPECT_EQ(State.Grid[9][10].Party, 1);
  EXPECT_EQ(Display.Calls, (std::vector<std::string>{"cell 11 10", "party 2", "cell 10 10", "party 1"}));
}

TEST(ShuffleOrder, DrawsTwentyTimesThePartiesAndGivesAPermutation) {
  for (const int PartiesIndex : {0, 1, 2, 3}) {
    auto Model = std::make_unique<TModel>();
    StartupValues(Model->State, Model->Random, 0, PartiesIndex, 99u);
    const int PartyCount = Model->State.PartyCount;
    TRandom Copy = Model->Random;
    TOrder Order{};
    ShuffleOrder(Model->State, Model->Random, Order);

    TOrder Expected{};
    std::iota(Expected.begin() + 1, Expected.begin() + 1 + PartyCount, 1);
    for (int Swap = 0; Swap < 10 * PartyCount; ++Swap) {
      const int a = static_cast<int>(Copy.UniformBelow(PartyCount)) + 1;
      const int b = static_cast<int>(Copy.UniformBelow(PartyCount)) + 1;
      std::swap(Expected[a], Expected[b]);
    }
    EXPECT_EQ(Order, Expected);
    EXPECT_EQ(Model->Random.UniformBelow(1000000), Copy.UniformBelow(1000000)) << "same number of draws";
    std::vector<int> Sorted(Order.begin() + 1, Order.begin() + 1 + PartyCount);
    std::sort(Sorted.begin(), Sorted.end());
    for (int k = 0; k < PartyCount; ++k) EXPECT_EQ(Sorted[k], k + 1);
  }
}

TEST(TrialCount, EqualsTheCountAtTheOwnCellWhilePopularityIsOne) {
  auto Model = std::make_unique<TModel>();
  StartupValues(Model->State, Model->Random, 1, 3, 2024u);
  TModelState& State = Model->State;
  std::vector<double> Trials;
  for (int p = 1; p <= State.PartyCount; ++p)
    Trials.push_back(SiteVotes(*Model, p, uint8_t(State.Parties[p].X), uint8_t(State.Parties[p].Y)));
  testing::TRecordingListener Display;
  CountVotes(*Model, TRunSettings{}, Display);
  for (int p = 1; p <= State.PartyCount; ++p) EXPECT_EQ(State.Parties[p].Votes, Trials[p - 1]) << "party " << p;
}

}  // namespace
}  // namespace quorvane
