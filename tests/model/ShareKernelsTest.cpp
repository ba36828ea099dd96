// The kernels on every instruction set against the one-voter-at-a-time formulas written out here:
// every number of trial cells (1 .. 9) and of parties (1 .. 10), every place of the mover among the
// parties, stretches of every length up to 41 voters (so that the last vector is partly empty in
// every way), columns that make some turnouts exactly 1.0 and others just above 0.5, and totals
// that carry over from one stretch to the next.
#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <vector>

#include "EngineSettingsMatrix.h"
#include "model/ShareKernels.h"
#include "model/SimdPath.h"

namespace quorvane {

// The path's name in the test's parameters.
void PrintTo(TSimdPath Path, std::ostream* Out) { *Out << SimdPathName(Path); }

namespace {

// Squared utilities as the model makes them: (1 / (1 + d^2))^2 for integer d^2, near and far.
std::vector<double> SquaredUtilities(std::mt19937& Generator, int Count) {
  std::vector<double> Column(RoundUpToLanes(Count) + KernelLanes);
  std::uniform_int_distribution<int> Pick(0, 9);
  std::uniform_int_distribution<int> Far(0, 90000);
  for (double& Value : Column) {
    const int Kind = Pick(Generator);
    const double d2 = Kind == 0 ? 0.0 : Kind == 1 ? 1.0 : static_cast<double>(Far(Generator));
    const double Utility = 1 / (1 + d2);
    Value = Utility * Utility;
  }
  return Column;
}

double Turnout(double UtilitySum) {
  double Result = UtilitySum + 0.5;
  if (Result > 1.0) Result = 1.0;
  return Result;
}

uint64_t Bits(double Value) { return std::bit_cast<uint64_t>(Value); }

// Each test runs once per path this processor offers, the path's name ending the test's name, so
// that the list of tests that ran shows every path.
// Every path has its tests; one this processor lacks reports them skipped.
class ShareKernels : public ::testing::TestWithParam<TSimdPath> {
 protected:
  void SetUp() override { QUORVANE_SKIP_UNLESS_OFFERED(GetParam()); }
};

TEST_P(ShareKernels, TrialSharesAreThoseOfTheOneVoterLoop) {
  std::mt19937 Generator(7);
  const TSimdPath Path = GetParam();
  for (int Parties = 1; Parties <= MaxParties; ++Parties)
    for (int Mover = 1; Mover <= Parties; ++Mover)
      for (int Trials = 1; Trials <= MaxTrials; ++Trials) {
        const int Count = 1 + (Parties * 7 + Mover * 3 + Trials) % 41;
        std::vector<std::vector<double>> Others(Parties - 1), Own(Trials);
        for (auto& Column : Others) Column = SquaredUtilities(Generator, Count);
        for (auto& Column : Own) Column = SquaredUtilities(Generator, Count);

        TTrialColumns Columns;
        Columns.BeforeCount = Mover - 1;
        Columns.AfterCount = Parties - Mover;
        Columns.OwnCount = Trials;
        for (int i = 0; i < Mover - 1; ++i) Columns.Before[i] = Others[i].data();
        for (int i = 0; i < Parties - Mover; ++i) Columns.After[i] = Others[Mover - 1 + i].data();
        for (int k = 0; k < Trials; ++k) Columns.Own[k] = Own[k].data();

        // Two stretches, the second going on from the totals of the first.
        std::vector<double> Totals(Trials, 0.0), Expected(Trials, 0.0);
        AccumulateTrialShares(Path, Columns, Count, Totals.data());
        AccumulateTrialShares(Path, Columns, Count, Totals.data());
        for (int Stretch = 0; Stretch < 2; ++Stretch)
          for (int j = 0; j < Count; ++j)
            for (int k = 0; k < Trials; ++k) {
              double UtilitySum = 0;
              for (int i = 0; i < Mover - 1; ++i) UtilitySum = UtilitySum + Others[i][j];
              UtilitySum = UtilitySum + Own[k][j];
              for (int i = Mover - 1; i < Parties - 1; ++i) UtilitySum = UtilitySum + Others[i][j];
              Expected[k] = Expected[k] + Own[k][j] * Turnout(UtilitySum) / UtilitySum;
            }
        for (int k = 0; k < Trials; ++k)
          ASSERT_EQ(Bits(Totals[k]), Bits(Expected[k]))
              << Parties << " parties, mover " << Mover << ", " << Trials << " trial cells, " << Count
              << " voters, cell " << k;
      }
}

TEST_P(ShareKernels, CountSharesAreThoseOfTheOneVoterLoop) {
  std::mt19937 Generator(11);
  std::uniform_real_distribution<double> Weight(0.3, 2.2);
  const TSimdPath Path = GetParam();
  for (int Parties = 1; Parties <= MaxParties; ++Parties)
    for (int Count = 1; Count <= 41; Count += 4) {
      std::vector<std::vector<double>> Squared(Parties);
      std::vector<const double*> Columns;
      std::vector<double> Popularity;
      for (auto& Column : Squared) {
        Column = SquaredUtilities(Generator, Count);
        Columns.push_back(Column.data());
        Popularity.push_back(Weight(Generator));
      }
      Popularity[0] = 1.0;
      std::vector<double> Totals(Parties, 0.0), Expected(Parties, 0.0);
      AccumulateCountShares(Path, Columns.data(), Popularity.data(), Parties, Count, Totals.data());
      AccumulateCountShares(Path, Columns.data(), Popularity.data(), Parties, Count, Totals.data());
      for (int Stretch = 0; Stretch < 2; ++Stretch)
        for (int j = 0; j < Count; ++j) {
          double UtilitySum = 0;
          for (int i = 0; i < Parties; ++i) UtilitySum = UtilitySum + Squared[i][j] * Popularity[i];
          const double T = Turnout(UtilitySum);
          for (int i = 0; i < Parties; ++i)
            Expected[i] = Expected[i] + Squared[i][j] * (T * Popularity[i]) / UtilitySum;
        }
      for (int i = 0; i < Parties; ++i)
        ASSERT_EQ(Bits(Totals[i]), Bits(Expected[i])) << Parties << " parties, " << Count << " voters, party " << i;
    }
}

TEST_P(ShareKernels, SquaredUtilitiesFillThePaddingToo) {
  std::mt19937 Generator(3);
  std::uniform_int_distribution<int> Pixel(-300, 700);
  for (const int Count : {1, 7, 8, 9, 30}) {
    std::vector<double> X(RoundUpToLanes(Count)), Y(RoundUpToLanes(Count));
    for (std::size_t j = 0; j < X.size(); ++j) {
      X[j] = Pixel(Generator);
      Y[j] = Pixel(Generator);
    }
    const TSimdPath Path = GetParam();
    for (const auto& [Column, Row] : {std::pair{1, 1}, std::pair{25, 26}, std::pair{50, 3}}) {
      std::vector<double> Out(RoundUpToLanes(Count) + 1, -1.0);
      FillSquaredUtilities(Path, X.data(), Y.data(), Count, Column, Row, Out.data());
      for (std::size_t j = 0; j < X.size(); ++j) {
        const int32_t dx = static_cast<int32_t>(X[j]) - (8 * Column - 4);
        const int32_t dy = static_cast<int32_t>(Y[j]) - (8 * Row - 4);
        double d2 = 0;
        d2 = d2 + dx * dx;
        d2 = d2 + dy * dy;
        const double Utility = 1 / (1 + d2);
        ASSERT_EQ(Bits(Out[j]), Bits(Utility * Utility)) << "voter " << j << " of " << Count;
      }
      EXPECT_EQ(Out.back(), -1.0) << "nothing is written past the padding";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Paths, ShareKernels, ::testing::ValuesIn(testing::AllSimdPaths),
                         [](const auto& Info) { return std::string(SimdPathName(Info.param)); });

TEST(SimdPath, ScalarIsAlwaysThereAndAPathAskedForFallsBackToOneThatRuns) {
  const std::vector<TSimdPath> Paths = SupportedSimdPaths();
  ASSERT_FALSE(Paths.empty());
  EXPECT_EQ(Paths.front(), TSimdPath::Scalar);
  EXPECT_EQ(Paths.back(), WidestSimdPath());
  for (const TSimdPath Path : Paths) {
    EXPECT_TRUE(SimdPathSupported(Path));
    EXPECT_EQ(UsableSimdPath(Path), Path);
  }
  for (const TSimdPath Path : {TSimdPath::Scalar, TSimdPath::Avx2, TSimdPath::Avx512}) {
    const TSimdPath Usable = UsableSimdPath(Path);
    EXPECT_TRUE(SimdPathSupported(Usable));
    EXPECT_LE(static_cast<int>(Usable), static_cast<int>(Path));
  }
  EXPECT_EQ(UsableSimdPath(static_cast<TSimdPath>(7)), TSimdPath::Scalar);
}

}  // namespace
}  // namespace quorvane
