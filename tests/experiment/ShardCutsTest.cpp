// The shards' cut points against a plain reference that lists every item and its weight, the
// balance they give, their agreement with equal slices when every item costs the same, and the
// weight table's own promises (never zero, growing with rounds, bounded).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "experiment/ShardCuts.h"

namespace quorvane {
namespace {

__extension__ using TWide = unsigned __int128;

// Cut K of N by its definition, over the listed items: the largest boundary whose work before it,
// times N, is at most the total times K.
uint64_t ListedCut(const std::vector<uint64_t>& Weights, uint64_t K, uint64_t N) {
  TWide Total = 0;
  for (const uint64_t Weight : Weights) Total += Weight;
  TWide Before = 0;
  uint64_t Boundary = 0;
  for (const uint64_t Weight : Weights) {
    if ((Before + Weight) * N > Total * K) break;
    Before += Weight;
    ++Boundary;
  }
  return Boundary;
}

std::vector<uint64_t> Listed(const std::vector<TCostBlock>& Period, uint64_t Repeats) {
  std::vector<uint64_t> Weights;
  for (uint64_t r = 0; r < Repeats; ++r)
    for (const TCostBlock& Block : Period) Weights.insert(Weights.end(), Block.Items, Block.Weight);
  return Weights;
}

TEST(ShardCuts, AgreeWithTheListedDefinitionAndCoverTheSweepOnce) {
  struct TCase {
    std::vector<TCostBlock> Period;
    uint64_t Repeats;
  };
  const TCase Cases[] = {
      {{{100, 16}, {100, 91}, {100, 110}}, 1},               // 2, 5, 10 parties at 200 rounds
      {{{100, 16}, {100, 16}, {100, 24}, {100, 91}, {100, 70}, {100, 110}}, 1},
      {{{3, 5}, {0, 9}, {2, 1}, {7, 40}}, 5},
      {{{1, 1000}, {50, 1}}, 3},
      {{{13, 7}}, 4},
  };
  for (const TCase& Case : Cases) {
    const TShardCuts Cuts(Case.Period, Case.Repeats);
    const std::vector<uint64_t> Weights = Listed(Case.Period, Case.Repeats);
    ASSERT_EQ(Cuts.Items(), Weights.size());
    const uint64_t Heaviest = *std::max_element(Weights.begin(), Weights.end());
    TWide Total = 0;
    for (const uint64_t Weight : Weights) Total += Weight;
    for (const uint64_t N : {1u, 2u, 3u, 4u, 7u, 16u, 100u, 1000u}) {
      uint64_t Next = 0;
      for (uint64_t K = 1; K <= N; ++K) {
        const TShardCuts::TRange Range = Cuts.Shard(K, N);
        SCOPED_TRACE(testing::Message() << "shard " << K << "/" << N << " of " << Weights.size() << " items");
        EXPECT_EQ(Range.First, Next);
        EXPECT_EQ(Range.Last, ListedCut(Weights, K, N));
        ASSERT_LE(Range.First, Range.Last);
        // Each shard's work is within one item's weight of an equal share.
        TWide Work = 0;
        for (uint64_t i = Range.First; i < Range.Last; ++i) Work += Weights[i];
        const TWide Share = Total / N;
        EXPECT_LE(Work, Share + 1 + Heaviest);
        EXPECT_GE(Work + Heaviest + 1, Share);
        Next = Range.Last;
      }
      EXPECT_EQ(Next, Weights.size()) << "N = " << N;
    }
  }
}

TEST(ShardCuts, EqualWeightsGiveSlicesOfEqualCounts) {
  const TShardCuts Cuts({{7, 3}, {5, 3}}, 3);  // 36 items of one weight
  for (const uint64_t N : {1u, 5u, 36u, 50u})
    for (uint64_t K = 1; K <= N; ++K)
      EXPECT_EQ(Cuts.Shard(K, N).Last, 36 * K / N) << K << "/" << N;
}

TEST(ShardCuts, AnyShardCountIsCutByArithmetic) {
  const TShardCuts Cuts({{1000000000, 1u << 30}}, 1);  // the largest sweep at the largest weight
  const uint64_t N = UINT64_MAX;
  EXPECT_EQ(Cuts.Shard(1, N).First, 0u);
  EXPECT_EQ(Cuts.Shard(N, N).Last, 1000000000u);
  EXPECT_EQ(Cuts.Shard(N / 2, N).Last, 499999999u);
  const TShardCuts Small({{2, 5}, {1, 50}}, 1);
  EXPECT_EQ(Small.Shard(N, N).First, 2u) << "the heavy last item is the last shard's";
  EXPECT_EQ(Small.Shard(N, N).Last, 3u);
}

TEST(ItemWeight, NeverZeroGrowingWithRoundsAndBounded) {
  for (const std::optional<TDistribution> Distribution :
       {std::optional(TDistribution::Unimodal), std::optional(TDistribution::Bimodal),
        std::optional(TDistribution::Flat), std::optional<TDistribution>()})
    for (int Parties = 1; Parties <= 10; ++Parties) {
      SCOPED_TRACE(testing::Message() << "distribution " << (Distribution ? static_cast<int>(*Distribution) : -1)
                                      << ", " << Parties << " parties");
      uint64_t Previous = 0;
      for (const int64_t Rounds : {1, 2, 19, 20, 21, 50, 77, 100, 200, 350, 500, 1000, 2000, 5000, 100000, 1000000}) {
        const uint64_t Weight = ItemWeight(Distribution, Parties, Rounds, 10000);
        EXPECT_GE(Weight, 1u);
        EXPECT_GE(Weight, Previous) << Rounds << " rounds";
        Previous = Weight;
      }
      EXPECT_LE(ItemWeight(Distribution, Parties, 1000000, 1000000), uint64_t{1} << 30);
      EXPECT_GT(ItemWeight(Distribution, Parties, 200, 100000), ItemWeight(Distribution, Parties, 200, 10000))
          << "more voters, more work";
      EXPECT_GE(ItemWeight(Distribution, Parties, 200, 0), 1u);
    }
  // The measured order: 2 parties cheapest, then 5, then 10, at 200 rounds.
  EXPECT_LT(ItemWeight(TDistribution::Unimodal, 2, 200, 10000), ItemWeight(TDistribution::Unimodal, 5, 200, 10000));
  EXPECT_LT(ItemWeight(TDistribution::Unimodal, 5, 200, 10000), ItemWeight(TDistribution::Unimodal, 10, 200, 10000));
}

}  // namespace
}  // namespace quorvane
