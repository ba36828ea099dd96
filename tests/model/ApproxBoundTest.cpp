// The pruning of turns stands on one claim: every approximate trial total lies within its bound of the
// exact total. These tests measure the true error against the bound on random and extreme crowds (on
// every instruction set, with and without the cache) and on a crowd built so that single-precision
// blocks drop small shares, where the bound must be nearly reached: a bound half as large fails there.
// Then fixtures made to be hard for the decision (cells exactly tied, cells one ulp apart, a party
// between two mirrored clouds, parties stacked on one cell) must give the plain transcription's moves
// and runs bit for bit in every engine set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "EngineSettingsMatrix.h"
#include "HandPlacedModel.h"
#include "RecordingListener.h"
#include "RandomCrowd.h"
#include "ReferenceState.h"
#include "model/ApproxKernels.h"
#include "model/PartyMovement.h"
#include "model/PopulationSetup.h"
#include "model/SimulationRun.h"
#include "reference/PlainRun.h"

namespace quorvane {
namespace {

using TPixels = std::vector<std::pair<int, int>>;

using testing::RandomCrowd;

// Party cells drawn from 2 .. 49 both ways (so every neighbourhood has nine cells).
std::vector<std::pair<int, int>> RandomCells(uint32_t Seed, int Count) {
  std::mt19937 Draw(Seed);
  std::vector<std::pair<int, int>> Cells;
  for (int k = 0; k < Count; ++k)
    Cells.push_back({2 + static_cast<int>(Draw() % 48), 2 + static_cast<int>(Draw() % 48)});
  return Cells;
}

TTrialCellList Neighbourhood(const TModelState& State, int p) {
  TTrialCellList Trials;
  for (int a = -1; a <= 1; ++a)
    for (int b = -1; b <= 1; ++b) {
      const int c = State.Parties[p].X + a;
      const int r = State.Parties[p].Y + b;
      if (CellInGrid(c, r)) Trials.Add(TCellPosition{static_cast<uint8_t>(c), static_cast<uint8_t>(r)});
    }
  return Trials;
}

struct TBoundCase {
  std::string Name;
  std::function<TPixels()> Voters;
  std::vector<std::pair<int, int>> Parties;
  int Movers = MaxParties;  // parties 1 .. Movers (of those in play) take their turn
};

void PrintTo(const TBoundCase& Case, std::ostream* Out) { *Out << Case.Name; }

// The crowds: random ones of several sizes, voters on the cells' own points (distance 0), voters far
// off the plane, one voter, and a million.
std::vector<TBoundCase> BoundCases() {
  // Every pixel that is some trial cell's point, for a party on (25, 25) and its neighbours.
  const auto OnCellPoints = [] {
    TPixels Voters;
    for (int c = 23; c <= 27; ++c)
      for (int r = 23; r <= 27; ++r)
        for (int Copy = 0; Copy < 3; ++Copy) Voters.push_back({PixelOfCell(c), PixelOfCell(r)});
    return Voters;
  };
  const auto FarOff = [] {
    TPixels Voters = RandomCrowd(5, 300, -20, 420);
    for (const int Far : {-20000, 20000})
      for (int k = 0; k < 40; ++k) {
        Voters.push_back({Far, Far - k});
        Voters.push_back({-Far + k, Far});
        Voters.push_back({196 + k, Far});
      }
    return Voters;
  };
  return {
      {"RandomTenParties", [] { return RandomCrowd(1, 10000, -20, 420); }, RandomCells(11, 10)},
      {"RandomTwoParties", [] { return RandomCrowd(2, 2000, 0, 399); }, RandomCells(12, 2)},
      {"RandomFiveParties", [] { return RandomCrowd(3, 777, 100, 300); }, RandomCells(13, 5)},
      {"OneParty", [] { return RandomCrowd(4, 500, 0, 399); }, {{25, 25}}},
      {"VotersOnTheCellPoints", OnCellPoints, {{25, 25}, {24, 26}, {27, 23}}},
      {"VotersFarOffThePlane", FarOff, RandomCells(14, 6)},
      {"OnlyFarOffVoters", [] { return TPixels{{-20000, -20000}, {20000, 20000}, {20000, -20000}}; },
       RandomCells(15, 4)},
      {"OneVoter", [] { return TPixels{{201, 187}}; }, RandomCells(16, 3)},
      {"OneVoterOnACellPoint", [] { return TPixels{{196, 196}}; }, {{25, 25}, {30, 30}}},
      {"AMillionVoters", [] { return RandomCrowd(6, 1000000, -20, 420); }, RandomCells(17, 10), 1},
  };
}

class ApproxBound : public ::testing::TestWithParam<TBoundCase> {};

// Every mover's neighbourhood: the approximate total of every trial cell against the exact one.
TEST_P(ApproxBound, HoldsForEveryTrialCellOnEveryInstructionSet) {
  const TBoundCase& Case = GetParam();
  const TPixels Voters = Case.Voters();
  double WorstShare = 0.0;  // the largest error seen, as a share of its bound
  for (const TSimdPath Path : SupportedSimdPaths())
    for (const bool Cache : {true, false}) {
      SCOPED_TRACE(std::string(SimdPathName(Path)) + (Cache ? "/cache" : "/no-cache"));
      auto Model = std::make_unique<TModel>();
      Model->State.Voters.Reserve(static_cast<int32_t>(Voters.size()));
      auto Placed = testing::HandPlacedModel({}, Case.Parties);
      Model->State.Parties = Placed->State.Parties;
      Model->State.PartyCount = Placed->State.PartyCount;
      Model->State.VoterCount = static_cast<int32_t>(Voters.size());
      for (std::size_t k = 0; k < Voters.size(); ++k)
        Model->State.Voters[static_cast<int32_t>(k) + 1] = TVoter{Voters[k].first, Voters[k].second};
      Model->Engine.Settings = TEngineSettings{Path, Cache, false};
      for (int p = 1; p <= std::min<int>(Model->State.PartyCount, Case.Movers); ++p) {
        const TTrialCellList Trials = Neighbourhood(Model->State, p);
        TTrialTotals Approx;
        double Bound = 0.0;
        ASSERT_TRUE(Model->Engine.ApproxTrialTotals(Model->State, p, Trials, Approx, Bound));
        EXPECT_GT(Bound, 0.0);
        EXPECT_LT(Bound, 1e-5) << "a bound this loose would decide almost nothing";
        const TTrialTotals Exact = Model->Engine.TrialTotals(Model->State, p, Trials);
        for (int k = 0; k < Trials.Count; ++k) {
          const double Error = std::fabs(Approx[k] - Exact[k]);
          EXPECT_LE(Error, Bound * Approx[k]) << "party " << p << " on (" << int{Trials.Cells[k].Column} << ", "
                                              << int{Trials.Cells[k].Row} << "): approximate " << Approx[k]
                                              << ", exact " << Exact[k];
          if (Approx[k] > 0.0) WorstShare = std::max(WorstShare, Error / (Bound * Approx[k]));
        }
      }
    }
  RecordProperty("worst_error_share_of_bound", std::to_string(WorstShare));
}

INSTANTIATE_TEST_SUITE_P(Crowds, ApproxBound, ::testing::ValuesIn(BoundCases()),
                         [](const ::testing::TestParamInfo<TBoundCase>& Info) { return Info.param.Name; });

// The bound the engine prunes with is the one for the population's own number of parties: with
// one party fewer it would be smaller (each party adds roundings to every voter's S), and a turn
// could be decided on an interval that does not hold the exact total. No outcome shows this: the
// error would have to come within a few per cent of the bound.
TEST(ApproxBoundInUse, IsTheBoundForThePopulationsNumberOfParties) {
  for (const TSimdPath Path : {TSimdPath::Scalar, TSimdPath::Avx2, TSimdPath::Avx512}) {
    if (!SimdPathSupported(Path)) {
      std::printf("[ SKIPPED  ] the %s path is not offered by this processor\n", SimdPathName(Path));
      continue;
    }
    for (const int Parties : {2, 10}) {
      SCOPED_TRACE(std::string(SimdPathName(Path)) + ", " + std::to_string(Parties) + " parties");
      const TPixels Voters = RandomCrowd(31, 1500, 0, 399);
      auto Model = testing::HandPlacedModel(Voters, RandomCells(32, Parties));
      Model->Engine.Settings = TEngineSettings{Path, true, false};
      TTrialTotals Approx;
      double Bound = 0.0;
      ASSERT_TRUE(Model->Engine.ApproxTrialTotals(Model->State, 1, Neighbourhood(Model->State, 1), Approx, Bound));
      EXPECT_EQ(Bound, ApproxErrorBound(Path, Parties, 1500));
      EXPECT_GT(Bound, ApproxErrorBound(Path, Parties - 1, 1500));
    }
  }
}

// Two parties: the mover tries cell (10, 10), whose point (76, 76) lies 64 pixels from party 2's point
// (140, 76). In every lane, each block of ApproxBlock voters starts with a voter on the trial cell's
// point (share just below 1) and goes on with voters on party 2's point, whose shares (1 / 4097^2,
// just below 2^-24) are each less than half a unit in the last place of the block's sum: single
// precision drops them all. The lost shares are 15 of 16 in each block: the true error is then more
// than half the bound, and a bound half as large would be broken. The voters are summed one by one
// as the engine sums them without its cache (with it, the two places would be summed once each).
TEST(ApproxBoundTightness, ABlockThatDropsItsSmallSharesComesCloseToTheBound) {
  for (const TSimdPath Path : SupportedSimdPaths()) {
    SCOPED_TRACE(SimdPathName(Path));
    const int Lanes = ApproxLanesOf(Path);
    TPixels Voters;
    for (int Block = 0; Block < 30; ++Block)
      for (int Step = 0; Step < ApproxBlock; ++Step)
        for (int Lane = 0; Lane < Lanes; ++Lane) Voters.push_back(Step == 0 ? std::pair{76, 76} : std::pair{140, 76});
    auto Model = testing::HandPlacedModel(Voters, {{9, 9}, {18, 10}});
    Model->Engine.Settings = TEngineSettings{Path, false, false};
    TTrialCellList Trials;
    Trials.Add(TCellPosition{10, 10});
    TTrialTotals Approx;
    double Bound = 0.0;
    ASSERT_TRUE(Model->Engine.ApproxTrialTotals(Model->State, 1, Trials, Approx, Bound));
    const double Exact = Model->Engine.TrialTotals(Model->State, 1, Trials)[0];
    const double Error = std::fabs(Approx[0] - Exact);
    EXPECT_LE(Error, Bound * Approx[0]);
    EXPECT_GT(Error, 0.5 * Bound * Approx[0]) << "error " << Error / Approx[0] << " relative, bound " << Bound;
  }
}

// A hand-made population whose moves and runs must match the plain transcription's.
struct THardFixture {
  std::string Name;
  TPixels Voters;
  std::vector<std::pair<int, int>> Parties;
};

void PrintTo(const THardFixture& Fixture, std::ostream* Out) { *Out << Fixture.Name; }

// Pairs of voters mirrored about x = 196, the column of cell 25's point, each pair one after the
// other: near cell (24, 24) and its mirror near (26, 24). With the mover on (25, 25) and party 2 on the
// mirror line at (25, 22), those two cells beat the rest of the neighbourhood. One pair ties them
// exactly (the two sums add the same two shares, x + y and y + x); with more pairs the sums round
// apart by an ulp or so, either way depending on the seed.
TPixels MirroredPairs(uint32_t Seed, int Pairs) {
  std::mt19937 Draw(Seed);
  TPixels Voters;
  for (int k = 0; k < Pairs; ++k) {
    const int X = 188 + static_cast<int>(Draw() % 12) - 8;
    const int Y = 188 + static_cast<int>(Draw() % 17) - 8;
    Voters.push_back({X, Y});
    Voters.push_back({392 - X, Y});
  }
  return Voters;
}

// Two clouds mirrored about the mover's column, voter by voter.
TPixels SymmetricClouds() {
  TPixels Voters;
  for (const auto& [X, Y] : RandomCrowd(21, 1500, 0, 120)) {
    Voters.push_back({100 + X, 136 + Y});
    Voters.push_back({392 - (100 + X), 136 + Y});
  }
  return Voters;
}

std::vector<THardFixture> HardFixtures() {
  return {
      {"TwoCellsExactlyTied", MirroredPairs(88, 1), {{25, 25}, {25, 22}}},
      {"LeftCellOneUlpAhead", MirroredPairs(46, 2), {{25, 25}, {25, 22}}},
      {"RightCellOneUlpAhead", MirroredPairs(302, 2), {{25, 25}, {25, 22}}},
      {"PartyBetweenTwoSymmetricClouds", SymmetricClouds(), {{25, 25}, {25, 10}, {25, 40}}},
      {"PartiesStackedOnOneCell", RandomCrowd(22, 3000, 50, 350), {{25, 25}, {25, 25}, {25, 25}, {25, 25}, {26, 25}}},
  };
}

class HardFixtureEquality : public ::testing::TestWithParam<THardFixture> {};

// The premises of the three fixtures built on the two cells (24, 24) and (26, 24), checked on the
// plain transcription so that the fixtures cannot quietly stop being hard.
TEST(HardFixturePremises, TheTwoBestCellsAreTiedOrOneUlpApart) {
  struct TPremise {
    const char* Name;
    int64_t UlpsLeftAhead;
  };
  for (const TPremise Premise : {TPremise{"TwoCellsExactlyTied", 0}, TPremise{"LeftCellOneUlpAhead", 1},
                                 TPremise{"RightCellOneUlpAhead", -1}}) {
    SCOPED_TRACE(Premise.Name);
    const std::vector<THardFixture> Fixtures = HardFixtures();
    const THardFixture Fixture = *std::find_if(Fixtures.begin(), Fixtures.end(),
                                               [&](const THardFixture& F) { return F.Name == Premise.Name; });
    auto Model = testing::HandPlacedModel(Fixture.Voters, Fixture.Parties);
    const auto Plain = testing::ReferenceStateOf(Model->State);
    const double Left = reference::SiteVotes(*Plain, 1, 24, 24);
    const double Right = reference::SiteVotes(*Plain, 1, 26, 24);
    EXPECT_EQ(std::bit_cast<int64_t>(Left) - std::bit_cast<int64_t>(Right), Premise.UlpsLeftAhead);
    for (int c = 24; c <= 26; ++c)
      for (int r = 24; r <= 26; ++r)
        if (r != 24 || c == 25) {
          EXPECT_LT(reference::SiteVotes(*Plain, 1, c, r), std::min(Left, Right));
        }
  }
}

// Every party's trial tables and move, then a 20-round run, in every engine set-up.
TEST_P(HardFixtureEquality, EveryEngineSetUpMovesAndRunsAsThePlainTranscription) {
  const THardFixture& Fixture = GetParam();
  auto Start = testing::HandPlacedModel(Fixture.Voters, Fixture.Parties);
  const auto PlainStart = testing::ReferenceStateOf(Start->State);

  reference::TState PlainRunState = *PlainStart;
  reference::TStream Stream;
  Stream.Seed(7);
  std::vector<std::string> PlainLog;
  reference::Run(PlainRunState, Stream, 20, 1, PlainLog, [](int) {});

  for (const testing::TNamedSettings& Named : testing::AllEngineSettings()) {
    SCOPED_TRACE(Named.Name);
    auto Model = testing::HandPlacedModel(Fixture.Voters, Fixture.Parties);
    Model->Engine.Settings = Named.Settings;
    for (int p = 1; p <= Model->State.PartyCount; ++p) {
      const reference::TMove Plain = reference::BestMove(*PlainStart, p);
      const TCellPosition Move = BestMove(*Model, p);
      EXPECT_EQ(Move.Column, Plain.Column) << "party " << p;
      EXPECT_EQ(Move.Row, Plain.Row) << "party " << p;
      TTrialVoteTable Votes;
      TTrialCellTable Cells;
      FillTrialTables(*Model, p, Votes, Cells);
      for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b)
          if (Cells[a][b] != TCellPosition{}) {
            const double Plain = reference::SiteVotes(*PlainStart, p, Cells[a][b].Column, Cells[a][b].Row);
            EXPECT_EQ(std::bit_cast<uint64_t>(Votes[a][b]), std::bit_cast<uint64_t>(Plain));
          }
    }
    Model->Random.Seed(7);
    testing::TRecordingListener Display;
    TSimulationRun(*Model, TRunSettings{20, TPopularity::VotesDependent}, Display).Run();
    EXPECT_EQ(Display.Log, PlainLog);
    for (int p = 1; p <= Model->State.PartyCount; ++p) {
      EXPECT_EQ(Model->State.Parties[p].X, PlainRunState.Parties[p].X) << "party " << p;
      EXPECT_EQ(Model->State.Parties[p].Y, PlainRunState.Parties[p].Y) << "party " << p;
      EXPECT_EQ(std::bit_cast<uint64_t>(Model->State.Parties[p].Votes),
                std::bit_cast<uint64_t>(PlainRunState.Parties[p].Votes));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HardFixtureEquality, ::testing::ValuesIn(HardFixtures()),
                         [](const ::testing::TestParamInfo<THardFixture>& Info) { return Info.param.Name; });

// With pruning, the turns of the hard fixtures that are close must have been counted exactly, and
// the others decided from the approximation alone: the pruning is really at work.
TEST(PruningAtWork, CloseTurnsAreCountedAndClearOnesAreNot) {
  auto Tied = testing::HandPlacedModel(MirroredPairs(88, 1), {{25, 25}, {25, 22}});
  BestMove(*Tied, 1);
  EXPECT_EQ(Tied->Engine.Stats.TurnsRecounted, 1u);
  EXPECT_EQ(Tied->Engine.Stats.TurnsDecidedApprox, 0u);
  EXPECT_GE(Tied->Engine.Stats.ExactTrialCells, 2u);
  EXPECT_LT(Tied->Engine.Stats.ExactTrialCells, 9u);

  auto Clear = testing::HandPlacedModel(RandomCrowd(23, 2000, 0, 399), {{10, 10}, {40, 40}});
  BestMove(*Clear, 1);
  EXPECT_EQ(Clear->Engine.Stats.TurnsDecidedApprox, 1u);
  EXPECT_EQ(Clear->Engine.Stats.ExactTrialCells, 0u);
}

// On a window population, the exact columns are made only where parties stand and for the few
// cells left after pruning: far fewer than without pruning, which makes one for every trial cell.
TEST(PruningAtWork, ExactColumnsAreMadeOnlyWhereNeeded) {
  std::vector<uint64_t> ExactFills;
  for (const bool Prune : {true, false}) {
    auto Model = std::make_unique<TModel>();
    Model->Engine.Settings.PruneTurns = Prune;
    StartupValues(Model->State, Model->Random, 0, 3, 5u);
    testing::TRecordingListener Display;
    TSimulationRun(*Model, TRunSettings{20}, Display).Run();
    ExactFills.push_back(Model->Engine.Utilities().Fills());
    const TEngineStats& Stats = Model->Engine.Stats;
    if (Prune) {
      EXPECT_GT(Model->Engine.ApproxUtilities().Fills(), 0u);
      EXPECT_GT(Stats.TurnsDecidedApprox * 10, Stats.TurnsCounted * 9) << "most turns decided without a count";
      EXPECT_EQ(Stats.TurnsDecidedApprox + Stats.TurnsRecounted, Stats.TurnsCounted);
    } else {
      EXPECT_EQ(Model->Engine.ApproxUtilities().Fills(), 0u);
      EXPECT_EQ(Stats.TurnsDecidedApprox + Stats.TurnsRecounted, 0u);
    }
  }
  EXPECT_LT(ExactFills[0] * 2, ExactFills[1]);
}

}  // namespace
}  // namespace quorvane
