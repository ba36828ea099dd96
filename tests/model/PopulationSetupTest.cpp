// Population set-up: reproducible from a seed, the invariants every reset must leave, the shapes
// of the three distributions, the density levels at their bounds, voters outside the grid, and
// what a reset leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "HandPlacedModel.h"
#include "RecordingDisplay.h"
#include "model/PopulationSetup.h"
#include "model/SimulationRun.h"
#include "model/VoteCount.h"

namespace quorvane {
namespace {

std::unique_ptr<TModel> Populated(int Distribution, int PartiesIndex, uint32_t Seed) {
  auto Model = std::make_unique<TModel>();
  StartupValues(Model->State, Model->Random, Distribution, PartiesIndex, Seed);
  return Model;
}

TEST(PopulationSetup, TheSameSeedGivesTheSamePopulationAndStartCells) {
  for (const int Distribution : {0, 1, 2}) {
    auto A = Populated(Distribution, 3, 77u);
    auto B = Populated(Distribution, 3, 77u);
    auto C = Populated(Distribution, 3, 78u);
    EXPECT_TRUE(A->State == B->State);
    EXPECT_FALSE(A->State.Voters == C->State.Voters);
  }
}

TEST(PopulationSetup, EveryResetLeavesTheInvariants) {
  for (const int Distribution : {0, 1, 2})
    for (const int PartiesIndex : {0, 1, 2, 3})
      for (const uint32_t Seed : {1u, 2u, 3u}) {
        auto Model = Populated(Distribution, PartiesIndex, Seed);
        const TModelState& State = Model->State;
        SCOPED_TRACE(::testing::Message() << "distribution " << Distribution << ", parties " << PartiesIndex
                                          << ", seed " << Seed);
        ASSERT_EQ(State.VoterCount, 10000);
        ASSERT_EQ(State.PartyCount, PartiesForIndex(PartiesIndex));
        int InGrid = 0;
        for (int i = 1; i <= State.VoterCount; ++i) {
          ASSERT_EQ(State.Voters[i].Id, i);
          InGrid += CellInGrid(CellOfPixel(State.Voters[i].X), CellOfPixel(State.Voters[i].Y)) ? 1 : 0;
        }
        for (int p = 1; p <= MaxParties; ++p) EXPECT_EQ(State.PartyActive[p], 1);
        int Counted = 0;
        int Marks = 0;
        for (int i = 1; i <= GridSize; ++i)
          for (int j = 1; j <= GridSize; ++j) {
            const TCell& Cell = State.Grid[i][j];
            Counted += Cell.Count;
            EXPECT_EQ(Cell.Level, LevelOfCount(Cell.Count));
            if (Cell.Party != 0) {
              ++Marks;
              const TParty& Party = State.Parties[Cell.Party];
              EXPECT_EQ(Party.X, i);
              EXPECT_EQ(Party.Y, j);
            }
          }
        EXPECT_EQ(Counted, InGrid);
        EXPECT_EQ(Marks, State.PartyCount) << "start cells are distinct";
        for (int p = 1; p <= State.PartyCount; ++p) {
          const TParty& Party = State.Parties[p];
          EXPECT_EQ(Party.Id, p);
          EXPECT_EQ(Party.Popularity, 1.0);
          EXPECT_GE(Party.X, 10);
          EXPECT_LE(Party.X, 39);
          EXPECT_GE(Party.Y, 10);
          EXPECT_LE(Party.Y, 39);
          EXPECT_EQ(State.Grid[Party.X][Party.Y].Party, p);
        }
      }
}

struct TMoments {
  double MeanX = 0, MeanY = 0, DevX = 0, DevY = 0;
};

TMoments MomentsOf(const TModelState& State, int First, int Last) {
  TMoments M;
  const double N = Last - First + 1;
  for (int i = First; i <= Last; ++i) {
    M.MeanX += State.Voters[i].X / N;
    M.MeanY += State.Voters[i].Y / N;
  }
  for (int i = First; i <= Last; ++i) {
    M.DevX += std::pow(State.Voters[i].X - M.MeanX, 2) / N;
    M.DevY += std::pow(State.Voters[i].Y - M.MeanY, 2) / N;
  }
  M.DevX = std::sqrt(M.DevX);
  M.DevY = std::sqrt(M.DevY);
  return M;
}

TEST(PopulationSetup, DistributionsHaveTheirShapes) {
  struct TShape {
    int Distribution, First, Last;
    double MeanX, DevX, MeanY, DevY;
  };
  for (const TShape& Shape : {TShape{0, 1, 10000, 200, 50, 200, 50}, TShape{1, 1, 5000, 250, 30, 150, 30},
                              TShape{1, 5001, 10000, 150, 30, 250, 30}, TShape{2, 1, 10000, 200, 50, 200, 5}}) {
    auto Model = Populated(Shape.Distribution, 2, 12345u);
    const TMoments M = MomentsOf(Model->State, Shape.First, Shape.Last);
    SCOPED_TRACE(::testing::Message() << "distribution " << Shape.Distribution << ", voters " << Shape.First << ".."
                                      << Shape.Last);
    EXPECT_NEAR(M.MeanX, Shape.MeanX, 2.5);
    EXPECT_NEAR(M.MeanY, Shape.MeanY, 2.5);
    EXPECT_NEAR(M.DevX, Shape.DevX, Shape.DevX * 0.05);
    EXPECT_NEAR(M.DevY, Shape.DevY, Shape.DevY * 0.06);
  }
  auto Flat = Populated(2, 2, 12345u);
  int InBand = 0;
  for (int i = 1; i <= 10000; ++i) InBand += (Flat->State.Voters[i].Y >= 185 && Flat->State.Voters[i].Y <= 215);
  EXPECT_GT(InBand, 9900);
}

TEST(PopulationSetup, DensityLevelsAtTheirBounds) {
  const std::pair<int, int> Bounds[] = {{0, 0}, {1, 0},  {2, 1},  {5, 1},  {6, 2},  {10, 2},
                                        {11, 3}, {20, 3}, {21, 4}, {40, 4}, {41, 5}, {10000, 5}};
  for (const auto& [Count, Level] : Bounds) EXPECT_EQ(LevelOfCount(Count), Level) << "count " << Count;
}

TEST(PopulationSetup, CellsOfPixelsTruncateTowardZero) {
  const std::pair<int, int> Cells[] = {{-8, 0}, {-7, 1}, {-1, 1}, {0, 1}, {7, 1}, {8, 2}, {399, 50}, {400, 51}};
  for (const auto& [Pixel, Cell] : Cells) EXPECT_EQ(CellOfPixel(Pixel), Cell) << "pixel " << Pixel;
}

TEST(PopulationSetup, VotersOutsideTheGridAreCountedNowhereAndStillVote) {
  // Find populations with voters outside -7 .. 399; most unimodal ones have some.
  int Found = 0;
  for (uint32_t Seed = 1; Seed <= 30 && Found < 3; ++Seed) {
    auto Model = Populated(0, 2, Seed);
    const TModelState& State = Model->State;
    int Outside = 0;
    for (int i = 1; i <= 10000; ++i)
      Outside += !CellInGrid(CellOfPixel(State.Voters[i].X), CellOfPixel(State.Voters[i].Y));
    if (Outside == 0) continue;
    ++Found;
    int Counted = 0;
    for (int i = 0; i <= GridSize; ++i)
      for (int j = 0; j <= GridSize; ++j) {
        if (i == 0 || j == 0) {
          EXPECT_EQ(State.Grid[i][j].Count, 0) << "the unused row and column stay untouched";
        }
        Counted += State.Grid[i][j].Count;
      }
    EXPECT_EQ(Counted, 10000 - Outside) << "seed " << Seed;
  }
  EXPECT_EQ(Found, 3);

  // A lone voter far outside the plane still gives its whole turnout to the parties.
  auto Lone = testing::HandPlacedModel({{-300, 700}}, {{10, 10}, {30, 30}});
  testing::TRecordingDisplay Display;
  CountVotes(*Lone, Display);
  const double Total = Lone->State.Parties[1].Votes + Lone->State.Parties[2].Votes;
  EXPECT_GT(Total, 0.5);
  EXPECT_LT(Total, 0.5 + 1e-9);
}

TEST(PopulationSetup, AResetLeavesVotesAndThePartiesOutOfPlayAlone) {
  auto Model = Populated(0, 3, 5u);  // ten parties
  testing::TRecordingDisplay Display;
  Display.Rounds = 0;
  Display.Popularity = 1;
  ASSERT_TRUE(RunSimulation(*Model, Display));
  const TModelState AfterRun = Model->State;

  StartupValues(Model->State, Model->Random, 0, 0, 6u);  // two parties
  const TModelState& State = Model->State;
  EXPECT_EQ(State.PartyCount, 2);
  for (int p = 1; p <= 2; ++p) {
    EXPECT_EQ(State.Parties[p].Votes, AfterRun.Parties[p].Votes);
    EXPECT_EQ(State.Parties[p].LastVotes, AfterRun.Parties[p].LastVotes);
    EXPECT_EQ(State.Parties[p].Popularity, 1.0);
  }
  for (int p = 3; p <= 10; ++p)
    EXPECT_EQ(State.Parties[p], AfterRun.Parties[p]) << "party " << p;
}

TEST(PopulationSetup, WithoutASeedEachResetDrawsANewPopulation) {
  auto Model = std::make_unique<TModel>();
  const uint32_t First = StartupValues(Model->State, Model->Random, 0, 2);
  const auto Voters = Model->State.Voters;
  const uint32_t Second = StartupValues(Model->State, Model->Random, 0, 2);
  EXPECT_NE(First, Second);
  EXPECT_FALSE(Voters == Model->State.Voters);
  auto Again = Populated(0, 2, Second);
  EXPECT_TRUE(Again->State == Model->State) << "the returned seed replays it";
}

}  // namespace
}  // namespace quorvane
