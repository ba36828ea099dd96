// The shards' cut points against a plain reference that lists every item and its weight, the
// balance they give, their agreement with equal slices when every item costs the same, and the
// weight table's own promises (never zero, growing with rounds, bounded), and how the rules of the
// parties and the vote model weigh in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

#include "RuleSets.h"
#include "experiment/ShardCuts.h"
#include "experiment/Sweep.h"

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


using enum TPartyRule;
using enum TVoteModel;

// Climbers under the probabilistic vote are what the table measured: their weight is the table's,
// exactly, for every case, whichever way the single rule is written.
TEST(ItemWeight, ClimbersUnderTheProbabilisticVoteWeighWhatTheTableSays) {
  for (const std::optional<TDistribution> Distribution :
       {std::optional(TDistribution::Unimodal), std::optional(TDistribution::Flat), std::optional<TDistribution>()})
    for (int Parties = 1; Parties <= 10; ++Parties)
      for (const int64_t Rounds : {1, 20, 77, 200, 5000})
        for (const int64_t Voters : {0, 1000, 10000, 250000}) {
          const TItemCost Item{Distribution, Parties, Rounds, Voters};
          EXPECT_EQ(ItemWeight(Item), ItemWeight(Distribution, Parties, Rounds, Voters))
              << Parties << " parties, " << Rounds << " rounds, " << Voters << " voters";
          TItemCost PerParty = Item;
          PerParty.Rules.Named = static_cast<uint8_t>(Parties);  // climber+climber+...
          if (Parties > 1) {
            EXPECT_EQ(ItemWeight(PerParty), ItemWeight(Item));
          }
        }
}

// A round's looks at the voters: the count once per party, a climber's turn nine times (its trial
// cells), an aggregator's once, the other rules' not at all.
TEST(ItemWeight, ARoundLooksAtTheVotersOncePerPartyAndPerTrialCell) {
  const std::tuple<TRuleSet, int, uint64_t> Cases[] = {
      {RuleSetOf({Climber}), 4, 4 + 4 * 9},
      {RuleSetOf({Sticker}), 4, 4},
      {RuleSetOf({Hunter}), 1, 1},
      {RuleSetOf({Predator}), 10, 10},
      {RuleSetOf({Aggregator}), 3, 3 + 3},
      {RuleSetOf({Hunter, Aggregator, Predator, Sticker}), 4, 4 + 1},
      {RuleSetOf({Climber, Aggregator, Climber}), 3, 3 + 9 + 1 + 9},
  };
  for (const auto& [Rules, Parties, Looks] : Cases) EXPECT_EQ(RoundLooks(Rules, Parties), Looks) << RuleSetWord(Rules);
}

// Which systems never come to rest: hunters among themselves or with parties that answer them, and
// under the nearest-party vote climbers with a third party about (two alone meet at the median).
TEST(ItemWeight, TheSystemsThatKeepMoving) {
  const std::tuple<TRuleSet, int, bool, bool> Cases[] = {
      // rules, parties, keeps moving under the probabilistic vote, and under the nearest-party vote
      {RuleSetOf({Climber}), 2, false, false},
      {RuleSetOf({Climber}), 3, false, true},
      {RuleSetOf({Climber}), 10, false, true},
      {RuleSetOf({Climber, Climber, Sticker}), 3, false, true},
      {RuleSetOf({Climber, Sticker, Sticker, Sticker}), 4, false, false},
      {RuleSetOf({Sticker}), 5, false, false},
      {RuleSetOf({Predator}), 5, false, false},
      {RuleSetOf({Aggregator}), 5, false, false},
      {RuleSetOf({Aggregator, Predator, Sticker}), 3, false, false},
      {RuleSetOf({Hunter}), 1, false, false},
      {RuleSetOf({Hunter}), 2, true, true},
      {RuleSetOf({Hunter, Sticker, Sticker, Sticker}), 4, false, false},
      {RuleSetOf({Hunter, Aggregator, Predator, Sticker}), 4, true, true},
      {RuleSetOf({Sticker, Sticker, Climber, Hunter}), 4, true, true},
      {RuleSetOf({Predator, Hunter}), 2, true, true},
  };
  for (const auto& [Rules, Parties, Probabilistic, Nearest] : Cases) {
    SCOPED_TRACE(testing::Message() << RuleSetWord(Rules) << ", " << Parties << " parties");
    EXPECT_EQ(KeepsMoving(Rules, TVoteModel::Probabilistic, Parties), Probabilistic);
    EXPECT_EQ(KeepsMoving(Rules, TVoteModel::Nearest, Parties), Nearest);
  }
}

// A system that keeps moving works out every round: 2,000 more rounds weigh 2,000 rounds of its
// looks (a look of the count or of an aggregator at 0.037 units under the probabilistic vote and
// 0.045 under the nearest-party vote, a look at a climber's trial cell at 0.035) and of its
// bookkeeping at 1/400 unit per party, at 10,000 voters, where the voters' factor is one, whatever
// the distribution.
TEST(ItemWeight, ASystemThatKeepsMovingGrowsByItsLooksEveryRound) {
  const std::tuple<TRuleSet, TVoteModel, int, uint64_t> Cases[] = {
      // rules, vote model, parties, thousandths of a unit per round
      {RuleSetOf({Hunter, Aggregator, Predator, Sticker}), Probabilistic, 4, (4 + 1) * 37},
      {RuleSetOf({Hunter, Aggregator, Predator, Sticker}), Nearest, 4, (4 + 1) * 45},
      {RuleSetOf({Climber}), Nearest, 4, 4 * 45 + 4 * 9 * 35},
      {RuleSetOf({Climber}), Nearest, 10, 10 * 45 + 10 * 9 * 35},
      {RuleSetOf({Hunter}), Probabilistic, 7, 7 * 37},
      {RuleSetOf({Hunter, Climber}), Probabilistic, 2, 2 * 37 + 9 * 35},
  };
  for (const auto& [Rules, Model, Parties, Thousandths] : Cases)
    for (const std::optional<TDistribution> Distribution :
         {std::optional(TDistribution::Flat), std::optional<TDistribution>()}) {
      SCOPED_TRACE(testing::Message() << RuleSetWord(Rules) << ", " << Parties << " parties");
      ASSERT_TRUE(KeepsMoving(Rules, Model, Parties));
      const auto Weight = [&](int64_t Rounds) {
        return ItemWeight({Distribution, Parties, Rounds, WindowVoters, Rules, Model});
      };
      EXPECT_EQ(Weight(4000) - Weight(2000), 2000 * Thousandths / 1000 + 2000 * static_cast<uint64_t>(Parties) / 400);
      // The first round: the set-up, which every item pays, and one round of work.
      EXPECT_EQ(Weight(1), ItemWeight(Distribution, Parties, 1, WindowVoters) + Thousandths / 1000);
    }
}

// A system that comes to rest weighs at least its set-up and at most the climbers', more the more it
// looks at the voters before it rests; more rounds never weigh less.
TEST(ItemWeight, ASystemAtRestWeighsBetweenItsSetUpAndTheClimbers) {
  for (const std::optional<TDistribution> Distribution :
       {std::optional(TDistribution::Unimodal), std::optional(TDistribution::Bimodal), std::optional<TDistribution>()})
    for (const int Parties : {2, 4, 10})
      for (const TVoteModel Model : {Probabilistic, Nearest})
        for (const int64_t Rounds : {1, 20, 50, 200, 2000, 100000}) {
          SCOPED_TRACE(testing::Message() << Parties << " parties, " << Rounds << " rounds, model "
                                          << static_cast<int>(Model));
          const auto Weight = [&](TRuleSet Set, int64_t R) {
            return ItemWeight({Distribution, Parties, R, WindowVoters, Set, Model});
          };
          const uint64_t SetUp = ItemWeight(Distribution, Parties, 1, WindowVoters);
          const uint64_t Climbers = ItemWeight(Distribution, Parties, Rounds, WindowVoters);
          const uint64_t Stickers = Weight(RuleSetOf({Sticker}), Rounds);
          const uint64_t Aggregators = Weight(RuleSetOf({Aggregator}), Rounds);
          EXPECT_GE(Stickers, SetUp);
          EXPECT_LE(Stickers, std::max(Climbers, SetUp + Rounds * Parties / 400));
          EXPECT_GE(Aggregators, Stickers);
          EXPECT_LE(Aggregators, std::max(Climbers, SetUp + Rounds * Parties / 400));
          EXPECT_EQ(Weight(RuleSetOf({Predator}), Rounds), Stickers) << "no turn looks at the voters";
          EXPECT_GE(Weight(RuleSetOf({Climber, Sticker, Sticker, Sticker}), Rounds), Stickers);
          EXPECT_GE(Weight(RuleSetOf({Aggregator}), Rounds + 1), Aggregators);
        }
}

// Cut K of N over the listed weights of a sweep's items, each weighed from its own settings.
uint64_t ListedSweepCut(const TSweep& Sweep, bool FromFile, uint64_t K, uint64_t N) {
  std::vector<uint64_t> Weights;
  for (uint64_t i = 0; i < Sweep.Size(); ++i) {
    const TSweepItem Item = Sweep.At(i);
    Weights.push_back(ItemWeight({FromFile ? std::nullopt : std::optional(Item.Distribution), Item.PartyCount,
                                  Item.Rounds, Item.VoterCount, Item.Rules, Item.VoteModel}));
  }
  return ListedCut(Weights, K, N);
}

// The sweep's blocks follow its items: a cut computed from the axes is the cut of the listed items'
// own weights, with rule sets and vote models among the axes.
TEST(ShardCuts, ASweepsCutsAreThoseOfItsItemsWeights) {
  TSeedList Seeds;
  Seeds.Add(1, 7);
  TSweepAxes Axes{Seeds, {TDistribution::Bimodal, TDistribution::Flat}, {2000, 10000}, {4}, {20, 200},
                  {TPopularity::Constant}};
  Axes.RuleSets = {RuleSetOf({Climber}), RuleSetOf({Sticker}), RuleSetOf({Hunter, Aggregator, Predator, Sticker})};
  Axes.VoteModels = {Probabilistic, Nearest};
  for (const bool FromFile : {false, true}) {
    Axes.FromFile = FromFile;
    const TSweep Sweep(Axes);
    for (const uint64_t N : {1u, 2u, 4u, 9u, 100u})
      for (uint64_t K = 1; K <= N; ++K)
        EXPECT_EQ(Sweep.Shard(K, N).Last, ListedSweepCut(Sweep, FromFile, K, N)) << K << "/" << N << " " << FromFile;
  }
}

// A sweep of mixed rules in four shards: the climbers under the nearest-party vote never rest and
// weigh most, so two cuts fall among their items, and each shard's estimated work is within one item
// of a quarter.
TEST(ShardCuts, FourShardsOfMixedRulesEachHoldAQuarterOfTheEstimatedWork) {
  TSeedList Seeds;
  Seeds.Add(1, 40);
  TSweepAxes Axes{Seeds, {TDistribution::Unimodal}, {WindowVoters}, {4}, {100}, {TPopularity::Constant}};
  Axes.RuleSets = {RuleSetOf({Climber}), RuleSetOf({Sticker}), RuleSetOf({Hunter, Aggregator, Predator, Sticker})};
  Axes.VoteModels = {Probabilistic, Nearest};
  const TSweep Sweep(Axes);
  std::vector<uint64_t> Weights;
  for (uint64_t i = 0; i < Sweep.Size(); ++i) {
    const TSweepItem Item = Sweep.At(i);
    Weights.push_back(ItemWeight({Item.Distribution, Item.PartyCount, Item.Rounds, Item.VoterCount, Item.Rules,
                                  Item.VoteModel}));
  }
  const uint64_t Heaviest = *std::max_element(Weights.begin(), Weights.end());
  uint64_t Total = 0;
  for (const uint64_t Weight : Weights) Total += Weight;
  std::vector<uint64_t> Counts;
  for (uint64_t K = 1; K <= 4; ++K) {
    const TSweep::TRange Range = Sweep.Shard(K, 4);
    uint64_t Work = 0;
    for (uint64_t i = Range.First; i < Range.Last; ++i) Work += Weights[i];
    EXPECT_LE(Work, Total / 4 + Heaviest) << K;
    EXPECT_GE(Work + Heaviest, Total / 4) << K;
    Counts.push_back(Range.Last - Range.First);
  }
  // Items 40 to 79 are the climbers' under the nearest-party vote (40 seeds each).
  EXPECT_GT(Sweep.Shard(1, 4).Last, 40u);
  EXPECT_LT(Sweep.Shard(2, 4).Last, 80u);
  EXPECT_LT(Counts[1], Sweep.Size() / 8) << "the second shard holds climbers under the nearest vote only";
  EXPECT_GT(Counts[3], Sweep.Size() / 4) << "the last shard, of items that rest or look little, holds more";
}

}  // namespace
}  // namespace quorvane
