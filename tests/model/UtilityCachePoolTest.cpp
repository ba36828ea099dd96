// How the utility cache's pool grows: not at all for cells asked for once, one slot for every few
// columns worked out again until the cells in use fit, never beyond the budget, and over the same
// pages for new voters. The voters are 262,144, so that a column is exactly one huge page (2 MB) and
// the pool touches its pages one slot at a time. Whatever slot a column takes, it must hold the
// voters' squared utilities for its cell, which each test checks against the kernel itself.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/ModelState.h"
#include "model/ShareKernels.h"
#include "model/UtilityCache.h"

namespace quorvane {
namespace {

constexpr int32_t Voters = 262144;
constexpr std::size_t ColumnBytes = Voters * sizeof(double);
static_assert(ColumnBytes == TPagePool::HugePage);

std::unique_ptr<TModelState> Crowd(int Shift) {
  auto State = std::make_unique<TModelState>();
  State->Voters.Reserve(Voters);
  State->VoterCount = Voters;
  for (int32_t j = 1; j <= Voters; ++j) State->Voters[j] = TVoter{(j * 37 + Shift) % 400, (j * 91) % 400};
  return State;
}

// Cell k of a list of distinct keepable cells.
std::pair<int32_t, int32_t> CellNo(int k) { return {1 + k % 50, 1 + k / 50}; }

// Asks for the columns of cells 0 .. Cells - 1, in order, Rounds times.
void Cycle(TUtilityCache& Cache, int Cells, int Rounds) {
  for (int r = 0; r < Rounds; ++r)
    for (int k = 0; k < Cells; ++k) Cache.Column(TSimdPath::Scalar, CellNo(k).first, CellNo(k).second);
}

void ExpectColumnAsKernel(TUtilityCache& Cache, int k) {
  const auto [Column, Row] = CellNo(k);
  std::vector<double> Expected(Voters);
  FillSquaredUtilities(TSimdPath::Scalar, Cache.VoterXs(), Cache.VoterYs(), Voters, Column, Row, Expected.data());
  const double* Kept = Cache.Column(TSimdPath::Scalar, Column, Row);
  for (int32_t j = 0; j < Voters; j += 997) ASSERT_EQ(Kept[j], Expected[static_cast<std::size_t>(j)]) << "voter " << j;
}

TEST(UtilityCachePool, CellsAskedForOnceTakeNoMoreThanTheColumnsOfOneCount) {
  const auto State = Crowd(0);
  TUtilityCache Cache;
  ASSERT_TRUE(Cache.Adopt(*State));
  Cycle(Cache, 100, 1);
  EXPECT_EQ(Cache.Fills(), 100u);
  EXPECT_EQ(Cache.TouchedSlots(), TUtilityCache::LeastSlots);
  EXPECT_EQ(Cache.TouchedBytes(), TUtilityCache::LeastSlots * ColumnBytes);
  ExpectColumnAsKernel(Cache, 99);
  ExpectColumnAsKernel(Cache, 0);  // given away long ago, worked out again
}

TEST(UtilityCachePool, ColumnsWorkedOutAgainGrowThePoolUntilTheCellsInUseFit) {
  const auto State = Crowd(0);
  TUtilityCache Cache;
  Cache.Adopt(*State);
  constexpr int InUse = TUtilityCache::LeastSlots + 10;
  Cycle(Cache, InUse, 12);
  EXPECT_EQ(Cache.TouchedSlots(), InUse);
  const uint64_t Fills = Cache.Fills();
  Cycle(Cache, InUse, 3);
  EXPECT_EQ(Cache.Fills(), Fills) << "every cell in use is kept";
  for (int k = 0; k < InUse; k += 7) ExpectColumnAsKernel(Cache, k);
}

TEST(UtilityCachePool, ThePoolNeverOutgrowsItsBudget) {
  const auto State = Crowd(0);
  TUtilityCache Cache;
  const int Budget = TUtilityCache::LeastSlots + 4;
  Cache.Adopt(*State, Budget * ColumnBytes);
  EXPECT_EQ(Cache.SlotCount(), Budget);
  Cycle(Cache, Budget + 10, 20);
  EXPECT_EQ(Cache.TouchedSlots(), Budget);
  EXPECT_EQ(Cache.TouchedBytes(), Budget * ColumnBytes);
}

TEST(UtilityCachePool, NewVotersReuseThePagesAlreadyTouched) {
  const auto First = Crowd(0);
  const auto Second = Crowd(5);
  TUtilityCache Cache;
  Cache.Adopt(*First);
  constexpr int InUse = TUtilityCache::LeastSlots + 6;
  Cycle(Cache, InUse, 10);
  const std::size_t Touched = Cache.TouchedBytes();
  ASSERT_EQ(Touched, InUse * ColumnBytes);

  ASSERT_TRUE(Cache.Adopt(*Second));
  const uint64_t Fills = Cache.Fills();
  Cycle(Cache, InUse, 2);
  EXPECT_EQ(Cache.Fills(), Fills + InUse) << "no column of the first voters is taken for the second";
  EXPECT_EQ(Cache.TouchedBytes(), Touched);
  EXPECT_EQ(Cache.VoterXs()[0], Second->Voters[1].X);
  for (int k = 0; k < InUse; k += 5) ExpectColumnAsKernel(Cache, k);
}

}  // namespace
}  // namespace quorvane
