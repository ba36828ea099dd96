// Population set-up: reproducible from a seed, the invariants every reset must leave, the shapes
// of the three distributions, the density levels at their bounds, voters outside the grid, and
// what a reset leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <functional>
#include <set>
#include <vector>

#include "HandPlacedModel.h"
#include "RecordingListener.h"
#include "model/PopulationSetup.h"
#include "model/SimulationRun.h"
#include "model/VoteCount.h"

namespace quorvane {
namespace {

// Distribution and PartiesIndex are positions in the window's menus, not amounts: PartiesIndex 0
// stands for two parties and 3 for ten. The seed that StartupValues returns is dropped here
// because the caller chose it.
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
    // The whole state is compared for equal seeds, so votes, marks and start cells must match too.
    // For the other seed only the voters have to differ.
    EXPECT_TRUE(A->State == B->State);
    EXPECT_FALSE(A->State.Voters == C->State.Voters);
  }
}

// Runs 36 populations: three distributions, four party counts and three seeds, each in a fresh
// model. The grid is checked against the voters and the parties, so a set-up that fills one but
// not the other fails.
TEST(PopulationSetup, EveryResetLeavesTheInvariants) {
  for (const int Distribution : {0, 1, 2})
    for (const int PartiesIndex : {0, 1, 2, 3})
      for (const uint32_t Seed : {1u, 2u, 3u}) {
        auto Model = Populated(Distribution, PartiesIndex, Seed);
        const TModelState& State = Model->State;
        SCOPED_TRACE(::testing::Message() << "distribution " << Distribution << ", parties " << PartiesIndex
                                          << ", seed " << Seed);
        // These two are ASSERTs because the loops below use both counts as bounds for 1-based
        // arrays; a wrong count ends the test before anything is indexed with it.
        ASSERT_EQ(State.VoterCount, 10000);
        ASSERT_EQ(State.PartyCount, PartiesForIndex(PartiesIndex));
        int InGrid = 0;
        for (int i = 1; i <= State.VoterCount; ++i) {
          // Voters may lie off the grid, so the cell counts are held to this tally and not to the
          // full 10000.
          InGrid += CellInGrid(CellOfPixel(State.Voters[i].X), CellOfPixel(State.Voters[i].Y)) ? 1 : 0;
        }
        int Counted = 0;
        int Marks = 0;
        for (int i = 1; i <= GridSize; ++i)
          for (int j = 1; j <= GridSize; ++j) {
            const TCell& Cell = State.Grid[i][j];
            Counted += Cell.Count;
            EXPECT_EQ(Cell.Level, LevelOfCount(Cell.Count));
            // Party 0 means an empty cell, which is why party numbers start at 1.
            if (Cell.Party != 0) {
              ++Marks;
              const TParty& Party = State.Parties[Cell.Party];
              EXPECT_EQ(Party.X, i);
              EXPECT_EQ(Party.Y, j);
            }
          }
        EXPECT_EQ(Counted, InGrid);
        // A cell holds one party number, so two parties on one cell would leave a single mark: ten
        // parties with one shared cell would give 9 marks.
        EXPECT_EQ(Marks, State.PartyCount) << "start cells are distinct";
        for (int p = 1; p <= State.PartyCount; ++p) {
          const TParty& Party = State.Parties[p];
          EXPECT_EQ(Party.Id, p);
          EXPECT_EQ(Party.Popularity, 1.0);
          EXPECT_GE(Party.X, 10);
          EXPECT_LE(Party.X, 39);
          EXPECT_GE(Party.Y, 10);
          EXPECT_LE(Party.Y, 39);
          // The grid loop goes from mark to party; this goes from party to mark, so a party that
          // was placed but never marked is caught as well.
          EXPECT_EQ(State.Grid[Party.X][Party.Y].Party, p);
        }
      }
}

// Mean and standard deviation of voter positions along each axis, in pixels.
struct TMoments {
  double MeanX = 0, MeanY = 0, DevX = 0, DevY = 0;
};

// First and Last are 1-based and both included, so 5001 .. 10000 is 5000 voters. The deviations
// divide by N, not N - 1.
TMoments MomentsOf(const TModelState& State, int First, int Last) {
  TMoments M;
  // N is a double so that the divisions below keep their fractions; in integers 200 / 10000 would
  // add 0 for each voter.
  const double N = Last - First + 1;
  for (int i = First; i <= Last; ++i) {
    M.MeanX += State.Voters[i].X / N;
    M.MeanY += State.Voters[i].Y / N;
  }
  // The deviations need the finished means, hence a second pass over the same voters.
  for (int i = First; i <= Last; ++i) {
    M.DevX += std::pow(State.Voters[i].X - M.MeanX, 2) / N;
    M.DevY += std::pow(State.Voters[i].Y - M.MeanY, 2) / N;
  }
  M.DevX = std::sqrt(M.DevX);
  M.DevY = std::sqrt(M.DevY);
  return M;
}

// The means may be off by 2.5 pixels. With 10000 voters and a deviation of 50 the mean's own
// standard error is 50 / 100 = 0.5, so ordinary sampling scatter fits well inside. The bimodal
// population is measured in two halves, because voters 1 .. 5000 belong to one peak and 5001 ..
// 10000 to the other.
TEST(PopulationSetup, DistributionsHaveTheirShapes) {
  struct TShape {
    int Distribution, First, Last;
    // The order here is mean then deviation for x, then the same for y, unlike TMoments, which
    // lists both means first. The brace initialisers below depend on it.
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
  // The band 185 .. 215 is the mean of 200 plus or minus three deviations of 5. A normal
  // distribution keeps about 99.7 % inside, some 9970 voters, so the limit of 9900 leaves room.
  for (int i = 1; i <= 10000; ++i) InBand += (Flat->State.Voters[i].Y >= 185 && Flat->State.Voters[i].Y <= 215);
  EXPECT_GT(InBand, 9900);
}

TEST(PopulationSetup, DensityLevelsAtTheirBounds) {
  // Each level appears with the lowest and highest count that give it, so a bound moved by one in
  // either direction fails: 5 is still level 1, 6 is already level 2.
  const std::pair<int, int> Bounds[] = {{0, 0}, {1, 0},  {2, 1},  {5, 1},  {6, 2},  {10, 2},
                                        {11, 3}, {20, 3}, {21, 4}, {40, 4}, {41, 5}, {10000, 5}};
  for (const auto& [Count, Level] : Bounds) EXPECT_EQ(LevelOfCount(Count), Level) << "count " << Count;
}

TEST(PopulationSetup, CellsOfPixelsTruncateTowardZero) {
  // A cell is 8 pixels wide and numbering starts at 1. Truncation makes cell 1 take in -7 .. 7,
  // fifteen pixels, where rounding down would send -1 to cell 0.
  const std::pair<int, int> Cells[] = {{-8, 0}, {-7, 1}, {-1, 1}, {0, 1}, {7, 1}, {8, 2}, {399, 50}, {400, 51}};
  for (const auto& [Pixel, Cell] : Cells) EXPECT_EQ(CellOfPixel(Pixel), Cell) << "pixel " << Pixel;
}

TEST(PopulationSetup, VotersOutsideTheGridAreCountedNowhereAndStillVote) {
  // Find populations with voters outside -7 .. 399; most unimodal ones have some.
  int Found = 0;
  // The grid's edges lie about four deviations from the unimodal mean, so only a voter or so in
  // 10000 falls outside and some seeds have none. The search stops at three populations, and the
  // check on Found keeps the test from passing without having met any.
  for (uint32_t Seed = 1; Seed <= 30 && Found < 3; ++Seed) {
    auto Model = Populated(0, 2, Seed);
    const TModelState& State = Model->State;
    int Outside = 0;
    for (int i = 1; i <= 10000; ++i)
      Outside += !CellInGrid(CellOfPixel(State.Voters[i].X), CellOfPixel(State.Voters[i].Y));
    if (Outside == 0) continue;
    ++Found;
    int Counted = 0;
    // Starts at 0, unlike the loop over the playing cells, to reach the unused row and column,
    // where a pixel of -8 or less would land.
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
  testing::TRecordingListener Display;
  CountVotes(*Lone, TRunSettings{}, Display);
  const double Total = Lone->State.Parties[1].Votes + Lone->State.Parties[2].Votes;
  // The votes are fractional: the two parties' shares together must come to just over a half, and
  // a sum of exactly 0.5 fails.
  EXPECT_GT(Total, 0.5);
  EXPECT_LT(Total, 0.5 + 1e-9);
}

TEST(PopulationSetup, AResetLeavesVotesAndThePartiesOutOfPlayAlone) {
  auto Model = Populated(0, 3, 5u);  // ten parties
  testing::TRecordingListener Display;
  TSimulationRun(*Model, TRunSettings{20, TPopularity::VotesDependent}, Display).Run();
  // A copy, since the next reset overwrites the model's state in place.
  const TModelState AfterRun = Model->State;

  StartupValues(Model->State, Model->Random, 0, 0, 6u);  // two parties
  const TModelState& State = Model->State;
  EXPECT_EQ(State.PartyCount, 2);
  for (int p = 1; p <= 2; ++p) {
    EXPECT_EQ(State.Parties[p].Votes, AfterRun.Parties[p].Votes);
    EXPECT_EQ(State.Parties[p].LastVotes, AfterRun.Parties[p].LastVotes);
    EXPECT_EQ(State.Parties[p].Popularity, 1.0);
  }
  // Parties 3 .. 10 keep their whole record, old position included, so only entries up to
  // PartyCount describe the current population.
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
  // The replay starts from a fresh model while the other has been reset twice, so equality also
  // shows that nothing of the first population remains.
  auto Again = Populated(0, 2, Second);
  EXPECT_TRUE(Again->State == Model->State) << "the returned seed replays it";
}

// The window's model keeps the window's storage for voters; only a set-up with more voters grows it,
// and a later smaller set-up reuses it.
TEST(PopulationSetup, VoterStorageGrowsOnlyForMoreVotersThanTheWindows) {
  auto Model = std::make_unique<TModel>();
  EXPECT_EQ(Model->State.Voters.Capacity(), WindowVoters);
  StartupValues(Model->State, Model->Random, 0, 3, 5u);
  EXPECT_EQ(Model->State.Voters.Capacity(), WindowVoters);
  TPopulationSettings Settings;
  Settings.VoterCount = 25000;
  StartupValues(Model->State, Model->Random, Settings, 5u);
  EXPECT_EQ(Model->State.VoterCount, 25000);
  EXPECT_EQ(Model->State.Voters.Capacity(), 25000);
  // Pairs() is flat and 0-based while Voters[] is 1-based: voter i has x at 2 * (i - 1) and y
  // right after it, so voter 25000 sits at 49998 and 49999.
  EXPECT_EQ(Model->State.Voters.Pairs()[2 * 24999], Model->State.Voters[25000].X);
  EXPECT_EQ(Model->State.Voters.Pairs()[2 * 24999 + 1], Model->State.Voters[25000].Y);
  StartupValues(Model->State, Model->Random, 0, 3, 5u);
  // After the smaller set-up VoterCount, not Capacity, tells how many voters are in use.
  EXPECT_EQ(Model->State.VoterCount, WindowVoters);
  EXPECT_EQ(Model->State.Voters.Capacity(), 25000);
}

// The window's set-up is the open set-up at the window's values: the same state and the same stream.
TEST(PopulationSetup, OpenSettingsAtTheWindowsValuesGiveTheWindowsPopulation) {
  for (const int PartiesIndex : {0, 3}) {
    auto Window = std::make_unique<TModel>();
    auto Open = std::make_unique<TModel>();
    StartupValues(Window->State, Window->Random, 1, PartiesIndex, 12u);
    TPopulationSettings Settings;
    Settings.Distribution = TDistribution::Bimodal;
    Settings.PartyCount = PartiesForIndex(PartiesIndex);
    StartupValues(Open->State, Open->Random, Settings, 12u);
    EXPECT_TRUE(Window->State == Open->State);
    // Equal states alone would not reveal an extra draw at the end of a set-up; comparing the next
    // number from each stream does.
    EXPECT_EQ(Window->Random.UniformBelow(1u << 31), Open->Random.UniformBelow(1u << 31));
  }
}

TEST(PopulationSetup, OpenSettingsOutOfRangeAreRefusedWithAMessage) {
  struct TBad {
    // Change alters default settings. Cases about a cell's position or a repeat give as many cells
    // as parties, so that the message about the number of cells does not come instead.
    std::function<void(TPopulationSettings&)> Change;
    const char* Message;
  };
  const std::vector<TBad> Cases = {
      {[](TPopulationSettings& S) { S.PartyCount = 0; }, "parties 0 is outside 1 .. 10"},
      {[](TPopulationSettings& S) { S.PartyCount = 11; }, "parties 11 is outside 1 .. 10"},
      {[](TPopulationSettings& S) { S.VoterCount = -1; }, "voters -1 is outside 0 .. 1000000"},
      {[](TPopulationSettings& S) { S.VoterCount = 1000001; }, "voters 1000001 is outside 0 .. 1000000"},
      {[](TPopulationSettings& S) { S.Distribution = static_cast<TDistribution>(3); }, "distribution 3 is outside 0 .. 2"},
      {[](TPopulationSettings& S) { S.Distribution = static_cast<TDistribution>(-1); }, "distribution -1 is outside 0 .. 2"},
      {[](TPopulationSettings& S) { S.PartyCount = 2, S.StartCells = {{1, 1}}; }, "1 start cells for 2 parties"},
      {[](TPopulationSettings& S) { S.PartyCount = 2, S.StartCells = {{1, 1}, {51, 3}}; },
       "start cell 51,3 is outside 1 .. 50"},
      {[](TPopulationSettings& S) { S.PartyCount = 2, S.StartCells = {{0, 3}, {4, 4}}; },
       "start cell 0,3 is outside 1 .. 50"},
      {[](TPopulationSettings& S) { S.PartyCount = 3, S.StartCells = {{7, 8}, {1, 1}, {7, 8}}; },
       "start cell 7,8 is given twice"},
  };
  for (const TBad& Case : Cases) {
    SCOPED_TRACE(Case.Message);
    TPopulationSettings Settings;
    Case.Change(Settings);
    auto Model = std::make_unique<TModel>();
    try {
      StartupValues(Model->State, Model->Random, Settings, 1u);
      // Reached only if nothing was thrown. The message must then match exactly, as must those of
      // the run settings below.
      ADD_FAILURE() << "accepted";
    } catch (const TSettingsError& Fault) {
      EXPECT_STREQ(Fault.what(), Case.Message);
    }
  }
  const std::vector<std::pair<TRunSettings, std::string>> RunCases = {
      {TRunSettings{0}, "rounds 0 is outside 1 .. 1000000"},
      {TRunSettings{1000001}, "rounds 1000001 is outside 1 .. 1000000"},
      {TRunSettings{20, static_cast<TPopularity>(2)}, "popularity 2 is outside 0 .. 1"},
      {TRunSettings{20, static_cast<TPopularity>(-1)}, "popularity -1 is outside 0 .. 1"},
  };
  for (const auto& [Settings, Message] : RunCases) {
    // ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(RunSettingsFault(Settings).has_value()) << Message;
    EXPECT_EQ(*RunSettingsFault(Settings), Message);
    try {
      CheckRunSettings(Settings);
      ADD_FAILURE() << "accepted: " << Message;
    } catch (const TSettingsError& Fault) {
      EXPECT_EQ(std::string(Fault.what()), Message);
    }
  }
  for (const int32_t Rounds : {1, 1000000}) EXPECT_FALSE(RunSettingsFault(TRunSettings{Rounds}).has_value()) << Rounds;
}

// Given start cells are placed and marked and take no draw: the stream after the set-up is the same
// whatever cells, and however many of them, are given.
TEST(PopulationSetup, GivenStartCellsArePlacedAndMarked) {
  auto Model = std::make_unique<TModel>();
  TPopulationSettings Settings;
  Settings.PartyCount = 3;
  Settings.StartCells = {{1, 50}, {50, 1}, {25, 25}};
  StartupValues(Model->State, Model->Random, Settings, 3u);
  // Parties count from 1 and StartCells from 0, hence p - 1.
  for (int p = 1; p <= 3; ++p) {
    EXPECT_EQ(Model->State.Parties[p].X, Settings.StartCells[p - 1].Column);
    EXPECT_EQ(Model->State.Parties[p].Y, Settings.StartCells[p - 1].Row);
    EXPECT_EQ(Model->State.Grid[Settings.StartCells[p - 1].Column][Settings.StartCells[p - 1].Row].Party, p);
  }
  auto NoParties = std::make_unique<TModel>();
  TPopulationSettings Drawn;
  Drawn.PartyCount = 1;
  Drawn.StartCells = {{9, 9}};
  StartupValues(NoParties->State, NoParties->Random, Drawn, 3u);
  // Both models use seed 3 but place three cells and one. A draw for each placed party would leave
  // the streams two draws apart.
  EXPECT_EQ(Model->Random.UniformBelow(1u << 31), NoParties->Random.UniformBelow(1u << 31))
      << "placing given cells must draw nothing";
}

}  // namespace
}  // namespace quorvane
