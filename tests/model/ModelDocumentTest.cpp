// The worked examples of docs/MODEL.md: each formula of the page computed here by hand from its
// written form (hand-chosen numbers, the working in the code or a comment) and compared with the
// engine. They are kept apart from the other model tests so that a change to the page and a change to
// the model meet in one place: if either moves, a case here fails and names the formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "EngineSettingsMatrix.h"
#include "HandPlacedModel.h"
#include "model/Normal.h"
#include "model/PartyMovement.h"
#include "model/PopulationSetup.h"
#include "model/SimulationRun.h"
#include "model/VoteCount.h"

namespace quorvane {
namespace {

using testing::HandPlacedModel;

// MODEL.md 1: a party on cell c stands on pixel 8c - 4; a pixel's cell is pixel div 8 + 1, truncating
// toward zero, and only -7 .. 399 fall on the grid. The voters go through a real set-up (an electorate,
// so nothing is drawn for them), so the cells they are counted into are the set-up's own.
TEST(ModelDocumentGrid, CellsPixelsAndTheVotersOutsideTheGrid) {
  const struct {
    int Cell, Pixel;
  } Points[] = {{1, 4}, {2, 12}, {25, 196}, {50, 396}};
  for (const auto& Case : Points) EXPECT_EQ(PixelOfCell(Case.Cell), Case.Pixel) << Case.Cell;

  // Pixel -> cell: 0 div 8 + 1 = 1; -7 div 8 = 0 (toward zero), so 1; -8 div 8 = -1, so 0 (none);
  // 399 div 8 = 49, so 50; 400 div 8 = 50, so 51 (none).
  const struct {
    int Pixel, Cell;
  } Cells[] = {{0, 1}, {7, 1}, {8, 2}, {-1, 1}, {-7, 1}, {-8, 0}, {-9, 0}, {-15, 0}, {-16, -1},
               {399, 50}, {400, 51}, {196, 25}};
  for (const auto& Case : Cells) EXPECT_EQ(CellOfPixel(Case.Pixel), Case.Cell) << Case.Pixel;

  // One voter per row of the table, every one on row pixel 100 (row 13) but for the last two.
  TPopulationSettings Settings;
  Settings.PartyCount = 1;
  Settings.StartCells = {TCellPosition{25, 25}};
  Settings.Electorate = TElectorate{{-7, 100, -8, 100, 399, 100, 400, 100, 0, 100, 100, -7, 100, 400}};
  TModel Model;
  StartupValues(Model.State, Model.Random, Settings, 1u);
  const TModelState& S = Model.State;
  EXPECT_EQ(S.Grid[1][13].Count, 2);   // pixels -7 and 0
  EXPECT_EQ(S.Grid[50][13].Count, 1);  // pixel 399
  EXPECT_EQ(S.Grid[13][1].Count, 1);   // (100, -7)
  int Counted = 0;
  for (int c = 1; c <= GridSize; ++c)
    for (int r = 1; r <= GridSize; ++r) Counted += S.Grid[c][r].Count;
  EXPECT_EQ(Counted, 4);  // (-8, 100), (400, 100) and (100, 400) have no cell
  EXPECT_EQ(S.VoterCount, 7);  // but they are voters
}

// MODEL.md 4, one formula per line: d2 in integers, U = 1/(1 + d2), S = sum U^2 w in party order,
// T = min(S + 0.5, 1), share = U^2 (T w) / S, totals in voter order.
TCountTotals CountByHand(const std::vector<std::pair<int, int>>& Voters, const std::vector<std::pair<int, int>>& Cells,
                         const std::vector<double>& Weights) {
  TCountTotals Totals{};
  for (const auto& [x, y] : Voters) {
    std::vector<double> U2;
    double S = 0.0;
    for (std::size_t i = 0; i < Cells.size(); ++i) {
      const int dx = x - (8 * Cells[i].first - 4);
      const int dy = y - (8 * Cells[i].second - 4);
      const double U = 1.0 / (1.0 + static_cast<double>(dx * dx + dy * dy));
      U2.push_back(U * U);
      S += U2.back() * Weights[i];
    }
    const double T = std::min(S + 0.5, 1.0);
    for (std::size_t i = 0; i < Cells.size(); ++i) Totals[i + 1] += U2[i] * (T * Weights[i]) / S;
  }
  return Totals;
}

// Parties on cells (1, 1) and (2, 1), points (4, 4) and (12, 4), weights 1.5 and 0.5.
//   voter (4, 4):  d2 = 0 and 64:        U^2 = 1 and 1/4225;   S = 1.5 + 0.5/4225 > 0.5, T = 1
//   voter (8, 7):  d2 = 25 and 25:       U^2 = 1/676 each;     S = 2/676,  T = 0.5 + 2/676
//                  shares 1.5/2 and 0.5/2 of T: 3/4 T and 1/4 T
//   voter (4, 5):  d2 = 1 and 65:        U^2 = 1/4 and 1/4356; S = 0.375 + 0.5/4356, T = 0.875 + 0.5/4356
//   voter (300, 300): d2 = 296^2 + 296^2 = 175232 and 288^2 + 296^2 = 170560, both U^2 below 1e-10,
//                  T = 0.5 + S, shares in the ratio 1.5 / 175233^2 : 0.5 / 170561^2
TEST(ModelDocumentCount, UtilityShareAndTurnoutOfAHandPlacedPopulation) {
  const std::vector<std::pair<int, int>> Voters = {{4, 4}, {8, 7}, {4, 5}, {300, 300}};
  const std::vector<std::pair<int, int>> Cells = {{1, 1}, {2, 1}};
  const std::vector<double> Weights = {1.5, 0.5};
  const TCountTotals Expected = CountByHand(Voters, Cells, Weights);

  // The working above, to the totals' last digits that matter: party 1 gets 1.5/(1.5 + 0.5/4225) of
  // voter 1, 3/4 of voter 2's T, and so on; the four turnouts sum to 1 + 0.50296 + 0.87511 + 0.5.
  const double T2 = 0.5 + 2.0 / 676;
  const double T3 = 0.875 + 0.5 / 4356;
  const double R = (175233.0 / 170561) * (175233.0 / 170561);  // U2^2 / U1^2 of the far voter
  EXPECT_NEAR(Expected[2],
              (0.5 / 4225) / (1.5 + 0.5 / 4225) + T2 / 4 + (0.5 / 4356) * T3 / (0.375 + 0.5 / 4356) +
                  0.5 * (0.5 * R) / (1.5 + 0.5 * R),
              1e-6);
  EXPECT_NEAR(Expected[1] + Expected[2], 1.0 + T2 + T3 + 0.5, 1e-9);

  for (const testing::TNamedSettings& Named : testing::AllEngineSettings()) {
    SCOPED_TRACE(Named.Name);
    QUORVANE_SKIP_UNLESS_OFFERED(Named.Settings.Path);
    auto Model = HandPlacedModel(Voters, Cells);
    Model->Engine.Settings = Named.Settings;
    Model->State.Parties[1].Popularity = Weights[0];
    Model->State.Parties[2].Popularity = Weights[1];
    const TCountTotals Totals = Model->Engine.CountTotals(Model->State);
    EXPECT_EQ(Totals[1], Expected[1]);  // the same operations in the same order: the same bits
    EXPECT_EQ(Totals[2], Expected[2]);
  }
}

// MODEL.md 4, after the totals: LastVotes takes the old Votes, the popularity rule
// w = (Votes - 2000) * 0.0005 + 1, and the log line "Id: votes to two decimals".
TEST(ModelDocumentCount, PopularityRuleAndLogLine) {
  const std::vector<std::pair<int, int>> Voters = {{4, 4}, {8, 7}, {4, 5}, {300, 300}};
  const std::vector<std::pair<int, int>> Cells = {{1, 1}, {2, 1}};
  auto Model = HandPlacedModel(Voters, Cells);
  Model->State.Parties[1].Votes = 7.0;
  Model->State.Parties[2].Votes = 9.0;
  TRunSettings Settings;
  Settings.Popularity = TPopularity::VotesDependent;
  struct TLog : TRunListener {
    std::vector<std::string> Lines;
    void LogLine(const std::string& Line) override { Lines.push_back(Line); }
  } Log;
  CountVotes(*Model, Settings, Log);
  const TCountTotals Expected = CountByHand(Voters, Cells, {1.0, 1.0});
  std::vector<std::string> Lines;
  for (int p = 1; p <= 2; ++p) {
    const TParty& Party = Model->State.Parties[p];
    EXPECT_EQ(Party.LastVotes, p == 1 ? 7.0 : 9.0);
    EXPECT_EQ(Party.Votes, Expected[p]);
    // A few votes against 2,000: the weight is 1 + (v - 2000) / 2000, just above 0.
    EXPECT_EQ(Party.Popularity, (Expected[p] - 2000) * 0.0005 + 1);
    EXPECT_GT(Party.Popularity, 0.0);
    EXPECT_LT(Party.Popularity, 0.002);
    char Text[64];
    std::snprintf(Text, sizeof Text, "%d: %.2f", p, Expected[p]);
    Lines.emplace_back(Text);
  }
  EXPECT_EQ(Log.Lines, Lines);
  // Votes of 2000 give weight 1, 4000 weight 2, 0 weight 0: the next count takes the weights above.
  const TCountTotals Next = Model->Engine.CountTotals(Model->State);
  const TCountTotals ByHand = CountByHand(Voters, Cells, {Model->State.Parties[1].Popularity, Model->State.Parties[2].Popularity});
  EXPECT_EQ(Next[1], ByHand[1]);
  EXPECT_EQ(Next[2], ByHand[2]);
}

// MODEL.md 4, why the turnout is about half a vote per voter: sum U^2 over the voters near one party
// is about 3.23 rho (the lattice sum of 1/(1 + a^2 + b^2)^2), and the unimodal cloud of N voters has
// rho <= N / (2 pi 50^2); so the turnout is at most 0.5 N + 3.23 P N / (2 pi 2500) = N (0.5 + 2.06e-4 P)
// in expectation. The test allows twice that, inside the page's 0.5 .. 0.51.
TEST(ModelDocumentCount, TurnoutIsAboutHalfAVotePerVoter) {
  for (const int Parties : {2, 5, 10})
    for (const uint32_t Seed : {1u, 2u, 3u}) {
      SCOPED_TRACE(::testing::Message() << Parties << " parties, seed " << Seed);
      TModel Model;
      TPopulationSettings Settings;
      Settings.VoterCount = 10000;
      Settings.PartyCount = Parties;
      StartupValues(Model.State, Model.Random, Settings, Seed);
      const TCountTotals Totals = Model.Engine.CountTotals(Model.State);
      double Turnout = 0.0;
      for (int p = 1; p <= Parties; ++p) Turnout += Totals[p];
      const double PerVoter = Turnout / 10000;
      EXPECT_GT(PerVoter, 0.5);
      EXPECT_LT(PerVoter, 0.51);
      EXPECT_LT(PerVoter, 0.5 + 2 * 3.23 * Parties / (2 * M_PI * 2500));
    }
}

// MODEL.md 5: the trial count weighs every party alike; the scan runs columns left to right and
// within a column top to bottom, the own cell first, a later cell winning only when strictly greater.
// One party on cell (10, 10), point (76, 76), and two voters placed so that two cells tie.
TEST(ModelDocumentClimber, ScanOrderAndTies) {
  const struct {
    const char* Name;
    std::vector<std::pair<int, int>> Voters;
    TCellPosition Expected;
  } Cases[] = {
      // On the points of (9, 10) and (11, 10): each of those two cells gets 1 + (0.5 + 1/257^2), the own
      // cell 2 (0.5 + 1/65^2); the tie goes to column 9, which the scan meets first.
      {"left and right tie", {{68, 76}, {84, 76}}, {9, 10}},
      // On the points of (9, 9) and (9, 11): the same tie within column 9 goes to the top, row 9.
      {"top and bottom tie", {{68, 68}, {68, 84}}, {9, 9}},
      // On the points of (11, 9) and (9, 11): column 9 first, though its row is the lower.
      {"diagonal tie", {{84, 68}, {68, 84}}, {9, 11}},
      // At (72, 76), 4 px from the own point and 4 px from (9, 10)'s: a tie with an earlier cell, and
      // the own cell, taken first, stays.
      {"own cell ties an earlier cell", {{72, 76}}, {10, 10}},
      // A voter far away, at (300, 300): every trial total is 0.5 + U^2 with U^2 about 1e-10, still
      // distinct in a double, so the trial cell nearest the voter wins: (11, 11), point (84, 84).
      {"a far voter", {{300, 300}}, {11, 11}},
  };
  for (const auto& Case : Cases)
    for (const testing::TNamedSettings& Named : testing::AllEngineSettings()) {
      SCOPED_TRACE(::testing::Message() << Case.Name << ", " << Named.Name);
      QUORVANE_SKIP_UNLESS_OFFERED(Named.Settings.Path);
      auto Model = HandPlacedModel(Case.Voters, {{10, 10}});
      Model->Engine.Settings = Named.Settings;
      Model->State.Parties[1].Popularity = 0.25;  // no effect on a trial count
      EXPECT_EQ(BestMove(*Model, 1, TVoteModel::Probabilistic), Case.Expected);
      // The trial totals themselves: one party, so share = U^2 T / U^2 = T = min(U^2 + 0.5, 1).
      TTrialVoteTable Votes;
      TTrialCellTable TrialCells;
      FillTrialTables(*Model, 1, Votes, TrialCells);
      for (int a = 1; a <= 3; ++a)
        for (int b = 1; b <= 3; ++b) {
          EXPECT_EQ(TrialCells[a][b], (TCellPosition{static_cast<uint8_t>(8 + a), static_cast<uint8_t>(8 + b)}));
          double Total = 0.0;
          for (const auto& [x, y] : Case.Voters) {
            const int dx = x - (8 * (8 + a) - 4);
            const int dy = y - (8 * (8 + b) - 4);
            const double U = 1.0 / (1.0 + static_cast<double>(dx * dx + dy * dy));
            Total += std::min(U * U + 0.5, 1.0);
          }
          EXPECT_EQ(Votes[a][b], Total) << a << ", " << b;
        }
    }
}

// MODEL.md 8: the stream is std::mt19937 seeded with the seed, real = next 2^-32, below(n) =
// (next n) >> 32, one output per draw. The C++ standard fixes the 10,000th output of the default
// seed 5489 as 4123659995, which pins the generator itself.
TEST(ModelDocumentRandom, DrawsAreMersenneTwisterOutputsScaled) {
  TRandom Random;
  Random.Seed(5489);
  for (int k = 1; k < 10000; ++k) Random.UniformReal();
  EXPECT_EQ(Random.UniformReal(), 4123659995.0 / 4294967296.0);

  const uint32_t Ns[] = {1, 2, 5, 8, 10, 30, 1000, 4294967295u};
  for (const uint32_t Seed : {1u, 7u, 4294967295u}) {
    TRandom Model;
    Model.Seed(Seed);
    std::mt19937 Direct(Seed);
    for (int k = 0; k < 200; ++k) {
      const uint32_t Next = Direct();
      if (k % 3 == 0) {
        EXPECT_EQ(Model.UniformReal(), std::ldexp(static_cast<double>(Next), -32));
      } else {
        const uint32_t N = Ns[k % 8];
        const uint32_t Below = Model.UniformBelow(N);
        EXPECT_EQ(Below, static_cast<uint32_t>((uint64_t{Next} * N) >> 32));
        EXPECT_LT(Below, N);
      }
    }
  }
}

// MODEL.md 7: the shuffle starts from the identity, then 10 passes of P swaps, each drawing a then b
// (below(P) + 1) and exchanging positions a and b: 20 P draws, the stream continuing right after them.
TEST(ModelDocumentRandom, ShuffleDrawsOnACopyOfTheStream) {
  for (const int Parties : {1, 2, 3, 5, 10})
    for (const uint32_t Seed : {1u, 99u}) {
      SCOPED_TRACE(::testing::Message() << Parties << " parties, seed " << Seed);
      TModelState State;
      State.PartyCount = static_cast<uint8_t>(Parties);
      TRandom Random;
      Random.Seed(Seed);
      TRandom Copy = Random;
      TOrder Order{};
      ShuffleOrder(State, Random, Order);

      std::vector<int> ByHand(static_cast<std::size_t>(Parties) + 1);
      for (int i = 1; i <= Parties; ++i) ByHand[static_cast<std::size_t>(i)] = i;
      for (int k = 0; k < 10 * Parties; ++k) {
        const auto a = static_cast<std::size_t>(Copy.UniformBelow(static_cast<uint32_t>(Parties)) + 1);
        const auto b = static_cast<std::size_t>(Copy.UniformBelow(static_cast<uint32_t>(Parties)) + 1);
        std::swap(ByHand[a], ByHand[b]);
      }
      for (int i = 1; i <= Parties; ++i) EXPECT_EQ(Order[i], ByHand[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(Random.UniformReal(), Copy.UniformReal());  // exactly 20 P draws were taken
    }
}

// MODEL.md 8, the polar method on exact draws: (d1, d2) = (0.99, 0.99) gives w = 2 * 0.98^2 > 1 and
// (0.5, 0.5) gives w = 0, both discarded; (0.75, 0.5) gives x1 = 0.5, x2 = 0, w = 0.25 and
// z = 0.5 sqrt(-2 ln 0.25 / 0.25) = 2 sqrt(ln 2) = 1.66511...
TEST(ModelDocumentRandom, PolarMethodDrawsAndRejections) {
  struct TDraws {
    std::vector<double> Values;
    std::size_t Next = 0;
    double UniformReal() { return Values.at(Next++); }
  };
  const struct {
    std::vector<double> Draws;
    double Mean, Deviation, Expected;
  } Cases[] = {
      {{0.75, 0.5}, 0.0, 1.0, 2 * std::sqrt(std::log(2.0))},
      {{0.99, 0.99, 0.5, 0.5, 0.75, 0.5}, 200.0, 50.0, 200.0 + 50.0 * 2 * std::sqrt(std::log(2.0))},
      {{0.25, 0.5}, 150.0, 30.0, 150.0 - 30.0 * 2 * std::sqrt(std::log(2.0))},  // x1 = -0.5
  };
  for (const auto& Case : Cases) {
    TDraws Draws{Case.Draws};
    EXPECT_NEAR(PolarDeviate(Draws, Case.Mean, Case.Deviation), Case.Expected, 1e-12);
    EXPECT_EQ(Draws.Next, Case.Draws.size());  // every draw used, and only pairs
  }
}

// MODEL.md 2 and 8: a set-up draws voter 1's x, its y, voter 2's, ..., each a deviate rounded half to
// even, then the start cells below(30) + 10, column first, redrawn while taken. Replayed here on
// std::mt19937 itself, the whole population matches; a run of climbers then takes 20 P draws a round
// and nothing else.
TEST(ModelDocumentRandom, SetUpAndRunsDrawNothingElse) {
  struct TDirect {
    std::mt19937 Generator;
    double UniformReal() { return std::ldexp(static_cast<double>(Generator()), -32); }
    uint32_t Below(uint32_t N) { return static_cast<uint32_t>((uint64_t{Generator()} * N) >> 32); }
  };
  for (const uint32_t Seed : {3u, 12345u}) {
    SCOPED_TRACE(Seed);
    TModel Model;
    TPopulationSettings Settings;
    Settings.Distribution = TDistribution::Bimodal;
    Settings.VoterCount = 7;
    Settings.PartyCount = 10;
    StartupValues(Model.State, Model.Random, Settings, Seed);

    TDirect Direct{std::mt19937(Seed)};
    for (int i = 1; i <= 7; ++i) {
      const bool First = i <= 7 / 2;  // voters 1 .. 3 in the first cloud
      const double x = PolarDeviate(Direct, First ? 250 : 150, 30);
      const double y = PolarDeviate(Direct, First ? 150 : 250, 30);
      EXPECT_EQ(Model.State.Voters[i].X, static_cast<int>(std::nearbyint(x))) << i;
      EXPECT_EQ(Model.State.Voters[i].Y, static_cast<int>(std::nearbyint(y))) << i;
    }
    std::vector<std::pair<int, int>> Taken;
    for (int p = 1; p <= 10; ++p) {
      std::pair<int, int> Cell;
      do {
        Cell.first = static_cast<int>(Direct.Below(30)) + 10;
        Cell.second = static_cast<int>(Direct.Below(30)) + 10;
      } while (std::find(Taken.begin(), Taken.end(), Cell) != Taken.end());
      Taken.push_back(Cell);
      EXPECT_EQ(Model.State.Parties[p].X, Cell.first) << p;
      EXPECT_EQ(Model.State.Parties[p].Y, Cell.second) << p;
    }

    TRunSettings Run;
    Run.MaxRound = 6;
    TRunListener Quiet;
    TSimulationRun(Model, Run, Quiet).Run();
    Direct.Generator.discard(6 * 20 * 10);
    EXPECT_EQ(Model.Random.UniformReal(), Direct.UniformReal());
  }
}

// MODEL.md 2: the clouds' means and sds, and bimodal's split (the first N div 2 voters in the first
// cloud). For 100,001 voters a sample mean lies within 5 sd / sqrt(n) of the cloud's mean, and a sample
// sd within 2 % of sqrt(sd^2 + 1/12) (the rounding to integers adds 1/12 px^2 of variance).
TEST(ModelDocumentPopulation, DistributionsMeansSdsAndTheBimodalSplit) {
  struct TCloud {
    int32_t First, Last;
    double MeanX, SdX, MeanY, SdY;
  };
  const int32_t N = 100001;
  const struct {
    TDistribution Distribution;
    std::vector<TCloud> Clouds;
  } Cases[] = {
      {TDistribution::Unimodal, {{1, N, 200, 50, 200, 50}}},
      {TDistribution::Bimodal, {{1, 50000, 250, 30, 150, 30}, {50001, N, 150, 30, 250, 30}}},
      {TDistribution::Flat, {{1, N, 200, 50, 200, 5}}},
  };
  for (const auto& Case : Cases) {
    TModel Model;
    TPopulationSettings Settings;
    Settings.Distribution = Case.Distribution;
    Settings.VoterCount = N;
    Settings.PartyCount = 2;
    StartupValues(Model.State, Model.Random, Settings, 2024u);
    for (const TCloud& Cloud : Case.Clouds) {
      SCOPED_TRACE(::testing::Message() << static_cast<int>(Case.Distribution) << ", voters " << Cloud.First);
      const double n = Cloud.Last - Cloud.First + 1;
      double SumX = 0, SumY = 0, SumXX = 0, SumYY = 0;
      for (int32_t i = Cloud.First; i <= Cloud.Last; ++i) {
        const double x = Model.State.Voters[i].X, y = Model.State.Voters[i].Y;
        SumX += x, SumY += y, SumXX += x * x, SumYY += y * y;
      }
      const double MeanX = SumX / n, MeanY = SumY / n;
      EXPECT_NEAR(MeanX, Cloud.MeanX, 5 * Cloud.SdX / std::sqrt(n));
      EXPECT_NEAR(MeanY, Cloud.MeanY, 5 * Cloud.SdY / std::sqrt(n));
      const double SdX = std::sqrt(SumXX / n - MeanX * MeanX), SdY = std::sqrt(SumYY / n - MeanY * MeanY);
      EXPECT_NEAR(SdX, std::sqrt(Cloud.SdX * Cloud.SdX + 1.0 / 12), 0.02 * Cloud.SdX);
      EXPECT_NEAR(SdY, std::sqrt(Cloud.SdY * Cloud.SdY + 1.0 / 12), 0.02 * Cloud.SdY);
    }
  }
}

// MODEL.md 2, the density levels: 0 - 1 voters level 0, 2 - 5 level 1, 6 - 10 level 2, 11 - 20 level 3,
// 21 - 40 level 4, 41 or more level 5; set up from an electorate with k voters in column k's cell.
TEST(ModelDocumentPopulation, DensityLevelThresholds) {
  const struct {
    int Count, Level;
  } Cases[] = {{0, 0}, {1, 0}, {2, 1}, {5, 1}, {6, 2}, {10, 2}, {11, 3}, {20, 3}, {21, 4}, {40, 4}, {41, 5}, {45, 5}};
  TPopulationSettings Settings;
  Settings.PartyCount = 1;
  Settings.StartCells = {TCellPosition{25, 25}};
  Settings.Electorate = TElectorate{};
  for (std::size_t k = 0; k < std::size(Cases); ++k)
    for (int v = 0; v < Cases[k].Count; ++v) {
      Settings.Electorate->XY.push_back(8 * static_cast<int>(k) + v % 8);  // column k + 1
      Settings.Electorate->XY.push_back(200 + v % 8);                      // row 26
    }
  TModel Model;
  StartupValues(Model.State, Model.Random, Settings, 1u);
  for (std::size_t k = 0; k < std::size(Cases); ++k) {
    const TCell& Cell = Model.State.Grid[k + 1][26];
    EXPECT_EQ(Cell.Count, Cases[k].Count) << k;
    EXPECT_EQ(Cell.Level, Cases[k].Level) << Cases[k].Count << " voters";
    EXPECT_EQ(LevelOfCount(Cases[k].Count), Cases[k].Level);
  }
}

}  // namespace
}  // namespace quorvane
