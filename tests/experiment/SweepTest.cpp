// The pieces of a sweep that can be checked without running it: the seed lists, the order of the
// cross product, the shards' slices (contiguous, of equal work), and the summary's numbers on a
// hand-made case.
#include <gtest/gtest.h>

#include <set>

#include "RuleSets.h"
#include "../model/HandPlacedModel.h"
#include "experiment/RunSummary.h"
#include "experiment/SeedList.h"
#include "experiment/Sweep.h"
#include "model/ModelState.h"

namespace quorvane {
namespace {

TEST(SeedList, RangesAndLists) {
  struct TCase {
    const char* Text;
    std::vector<uint32_t> Seeds;
  };
  const TCase Good[] = {{"7", {7}},
                        {"1..5", {1, 2, 3, 4, 5}},
                        {"3,7,11", {3, 7, 11}},
                        {"1..3,9,2..2", {1, 2, 3, 9, 2}},
                        {"4294967294..4294967295", {4294967294u, 4294967295u}},
                        {"0", {0}}};
  for (const TCase& Case : Good) {
    std::string Error;
    const auto Seeds = ParseSeedList(Case.Text, Error);
    ASSERT_TRUE(Seeds.has_value()) << Case.Text << ": " << Error;
    EXPECT_EQ(*Seeds, Case.Seeds) << Case.Text;
  }
  for (const char* Bad : {"", "5..3", "1,,2", "1..", "..4", "-1", "4294967296", "1..2..3", "a", "1, 2", "3,"}) {
    std::string Error;
    EXPECT_FALSE(ParseSeedList(Bad, Error).has_value()) << "'" << Bad << "'";
    EXPECT_FALSE(Error.empty()) << "'" << Bad << "'";
  }
}

using enum TDistribution;
using enum TPopularity;

TSweep SmallSweep() {
  return TSweep(TSweepAxes{{5, 6, 7}, {Unimodal, Flat}, {100, 7}, {2, 10}, {37}, {Constant, VotesDependent}});
}

TEST(Sweep, SeedsInnermostThenPopularityRoundsPartiesVotersDistribution) {
  const TSweep Sweep = SmallSweep();
  ASSERT_EQ(Sweep.Size(), 3u * 2 * 2 * 2 * 1 * 2);
  const TSweepItem First = Sweep.At(0);
  EXPECT_EQ(First.Seed, 5u);
  EXPECT_EQ(First.Distribution, Unimodal);
  EXPECT_EQ(First.VoterCount, 100);
  EXPECT_EQ(First.PartyCount, 2);
  EXPECT_EQ(First.Rounds, 37);
  EXPECT_EQ(First.Popularity, Constant);
  EXPECT_EQ(Sweep.At(1).Seed, 6u);
  EXPECT_EQ(Sweep.At(3).Seed, 5u);
  EXPECT_EQ(Sweep.At(3).Popularity, VotesDependent);
  EXPECT_EQ(Sweep.At(6).PartyCount, 10);
  EXPECT_EQ(Sweep.At(6).Popularity, Constant);
  EXPECT_EQ(Sweep.At(12).VoterCount, 7);
  EXPECT_EQ(Sweep.At(12).PartyCount, 2);
  EXPECT_EQ(Sweep.At(12).Distribution, Unimodal);
  EXPECT_EQ(Sweep.At(24).Distribution, Flat);
  EXPECT_EQ(Sweep.At(24).VoterCount, 100);
  const TSweepItem Last = Sweep.At(47);
  EXPECT_EQ(Last.Seed, 7u);
  EXPECT_EQ(Last.Distribution, Flat);
  EXPECT_EQ(Last.VoterCount, 7);
  EXPECT_EQ(Last.PartyCount, 10);
  EXPECT_EQ(Last.Popularity, VotesDependent);
  std::set<std::tuple<uint32_t, TDistribution, int32_t, int, int32_t, TPopularity>> Distinct;
  for (uint64_t i = 0; i < Sweep.Size(); ++i) {
    const TSweepItem Item = Sweep.At(i);
    EXPECT_EQ(Item.Index, i);
    Distinct.insert(
        {Item.Seed, Item.Distribution, Item.VoterCount, Item.PartyCount, Item.Rounds, Item.Popularity});
  }
  EXPECT_EQ(Distinct.size(), Sweep.Size()) << "the full cross product, each item once";
}

// Every axis with more than one value: the items, numbered in the order of nested loops written
// out here, outermost first (distribution, voters, parties, rule set, vote model, rounds,
// popularity, seed), are the sweep's items.
TEST(Sweep, RuleSetsAndVoteModelsSitBetweenThePartiesAndTheRounds) {
  using enum TPartyRule;
  using enum TVoteModel;
  TSweepAxes Axes{{5, 6}, {Unimodal, Flat}, {100, 7}, {2, 4}, {37, 50}, {Constant, VotesDependent}};
  Axes.RuleSets = {RuleSetOf({Hunter}), RuleSetOf({Sticker, Predator}), RuleSetOf({Aggregator})};
  Axes.VoteModels = {Nearest, Probabilistic};
  const TSweep Sweep(Axes);
  ASSERT_EQ(Sweep.Size(), 2u * 2 * 2 * 2 * 3 * 2 * 2 * 2);
  uint64_t Index = 0;
  for (const TDistribution Distribution : Axes.Distributions)
    for (const int32_t Voters : Axes.Voters)
      for (const int Parties : Axes.Parties)
        for (const TRuleSet& Set : Axes.RuleSets)
          for (const TVoteModel VoteModel : Axes.VoteModels)
            for (const int32_t Rounds : Axes.Rounds)
              for (const TPopularity Popularity : Axes.PopularityRules)
                for (const uint32_t Seed : {5u, 6u}) {
                  const TSweepItem Item = Sweep.At(Index);
                  SCOPED_TRACE(::testing::Message() << "item " << Index);
                  EXPECT_EQ(Item.Index, Index);
                  EXPECT_EQ(Item.Distribution, Distribution);
                  EXPECT_EQ(Item.VoterCount, Voters);
                  EXPECT_EQ(Item.PartyCount, Parties);
                  EXPECT_EQ(Item.Rules, Set);
                  EXPECT_EQ(Item.VoteModel, VoteModel);
                  EXPECT_EQ(Item.Rounds, Rounds);
                  EXPECT_EQ(Item.Popularity, Popularity);
                  EXPECT_EQ(Item.Seed, Seed);
                  ++Index;
                }
  EXPECT_EQ(Index, Sweep.Size());
}

// One rule set and one vote model, whichever: every item keeps its number and its other settings,
// so the outputs of a sweep that does not give them stay what they were.
TEST(Sweep, ASingleRuleSetAndVoteModelLeaveEveryItemsNumber) {
  const TSweep Plain = SmallSweep();
  TSweepAxes Axes{{5, 6, 7}, {Unimodal, Flat}, {100, 7}, {2, 10}, {37}, {Constant, VotesDependent}};
  Axes.RuleSets = {RuleSetOf({TPartyRule::Predator})};
  Axes.VoteModels = {TVoteModel::Nearest};
  const TSweep Given(Axes);
  ASSERT_EQ(Given.Size(), Plain.Size());
  for (uint64_t i = 0; i < Plain.Size(); ++i) {
    TSweepItem Item = Given.At(i);
    EXPECT_EQ(Item.Rules, RuleSetOf({TPartyRule::Predator}));
    EXPECT_EQ(Item.VoteModel, TVoteModel::Nearest);
    const TSweepItem Before = Plain.At(i);
    EXPECT_EQ(Before.Rules, TRuleSet{});
    EXPECT_EQ(Before.VoteModel, TVoteModel::Probabilistic);
    EXPECT_EQ(std::tie(Item.Index, Item.Seed, Item.Distribution, Item.VoterCount, Item.PartyCount, Item.Rounds,
                       Item.Popularity),
              std::tie(Before.Index, Before.Seed, Before.Distribution, Before.VoterCount, Before.PartyCount,
                       Before.Rounds, Before.Popularity))
        << i;
  }
}

TEST(Sweep, ShardsAreContiguousSlicesThatCoverTheSweepOnce) {
  const TSweep Sweep = SmallSweep();
  for (const uint64_t N : {1u, 2u, 5u, 24u, 30u}) {
    uint64_t Next = 0;
    for (uint64_t K = 1; K <= N; ++K) {
      const TSweep::TRange Range = Sweep.Shard(K, N);
      EXPECT_EQ(Range.First, Next) << K << "/" << N;
      EXPECT_LE(Range.First, Range.Last);
      Next = Range.Last;
    }
    EXPECT_EQ(Next, Sweep.Size()) << "N = " << N;
  }
}

// Items of one cost are cut into slices of equal counts; items of different costs into slices of
// about equal work, computed from the axes: more items of 2 parties in a shard than of 10.
TEST(Sweep, ShardsAreSlicesOfEqualCountsWhenItemsCostTheSameAndOfEqualWorkOtherwise) {
  const TSweep Alike(TSweepAxes{TSeedList{1, 2, 3, 4, 5, 6, 7}, {Flat}, {WindowVoters}, {5}, {200}, {Constant, VotesDependent}});
  for (const uint64_t N : {1u, 2u, 5u, 14u, 30u})
    for (uint64_t K = 1; K <= N; ++K) {
      const TSweep::TRange Range = Alike.Shard(K, N);
      EXPECT_EQ(Range.First, Alike.Size() * (K - 1) / N) << K << "/" << N;
      EXPECT_EQ(Range.Last, Alike.Size() * K / N) << K << "/" << N;
    }

  TSeedList Seeds;
  Seeds.Add(1, 100);
  const TSweep Mixed(TSweepAxes{Seeds, {Unimodal}, {WindowVoters}, {2, 5, 10}, {200}, {Constant}});
  const TSweep::TRange First = Mixed.Shard(1, 4), Last = Mixed.Shard(4, 4);
  EXPECT_EQ(First.First, 0u);
  EXPECT_GT(First.Last - First.First, 100u) << "the first shard takes every 2-party item and more";
  EXPECT_LT(Last.Last - Last.First, 75u) << "the last shard, of 10 parties only, takes fewer items";
  EXPECT_EQ(Last.Last, 300u);

  // Ten times the voters, about ten times the work: the second half of the items (100,000 voters)
  // is cut into most of the shards.
  const TSweep Voters(TSweepAxes{Seeds, {Unimodal}, {10000, 100000}, {5}, {200}, {Constant}});
  EXPECT_GE(Voters.Shard(1, 10).Last, 100u) << "the first shard takes every 10,000-voter item";
  for (uint64_t K = 2; K <= 10; ++K) EXPECT_LE(Voters.Shard(K, 10).Last - Voters.Shard(K, 10).First, 12u) << K;
}

TEST(RunSummary, SharesEffectivePartiesAndEccentricityByHand) {
  // Voters at (0, 0) and (8, 8): their mean point is (4, 4). Party 1 on cell (1, 1) stands on
  // (4, 4), party 2 on cell (2, 1) at (12, 4), 8 pixels away: eccentricity (0 + 8) / 2 = 4.
  auto Model = testing::HandPlacedModel({{0, 0}, {8, 8}}, {{1, 1}, {2, 1}});
  Model->State.Parties[1].Votes = 3000;
  Model->State.Parties[2].Votes = 1000;
  const TRunStats Stats = RunStatsOf(Model->State);
  EXPECT_DOUBLE_EQ(Stats.Share[1].value(), 0.75);
  EXPECT_DOUBLE_EQ(Stats.Share[2].value(), 0.25);
  EXPECT_DOUBLE_EQ(Stats.EffectiveParties.value(), 1.0 / (0.75 * 0.75 + 0.25 * 0.25));  // 1.6
  EXPECT_DOUBLE_EQ(Stats.Eccentricity.value(), 4.0);
  EXPECT_DOUBLE_EQ(Stats.DistanceToMean[2].value(), 8.0);
  EXPECT_DOUBLE_EQ(Stats.Turnout, 4000.0);

  // Three equal parties on a triangle around the voters' mean point (100, 100).
  auto Equal = testing::HandPlacedModel({{96, 100}, {104, 100}}, {{13, 13}, {13, 14}, {14, 13}});
  for (int p = 1; p <= 3; ++p) Equal->State.Parties[p].Votes = 1234.5;
  const TRunStats Even = RunStatsOf(Equal->State);
  EXPECT_DOUBLE_EQ(Even.EffectiveParties.value(), 3.0);
  // Points (100, 100), (100, 108), (108, 100): distances 0, 8, 8.
  EXPECT_DOUBLE_EQ(Even.Eccentricity.value(), 16.0 / 3.0);
}

// Without voters there is no mean point and nothing to share: every such number is absent, and the
// turnout is 0.
TEST(RunSummary, NoVotersLeaveEveryMeanShareAndDistanceAbsent) {
  auto Model = testing::HandPlacedModel({}, {{1, 1}, {2, 1}});
  const TRunStats Stats = RunStatsOf(Model->State);
  EXPECT_EQ(Stats.Turnout, 0.0);
  EXPECT_FALSE(Stats.VoterMean.has_value());
  EXPECT_FALSE(Stats.MeanNearestDistance.has_value());
  EXPECT_FALSE(Stats.EffectiveParties.has_value());
  EXPECT_FALSE(Stats.Eccentricity.has_value());
  for (int p = 1; p <= 2; ++p) {
    EXPECT_FALSE(Stats.Share[p].has_value()) << p;
    EXPECT_FALSE(Stats.DistanceToMean[p].has_value()) << p;
  }
}

TEST(SeedList, SpansJoinConsecutiveSeeds) {
  struct TCase {
    std::vector<uint32_t> Seeds;
    std::vector<TSeedSpan> Spans;
  };
  const TCase Cases[] = {
      {{}, {}},
      {{7}, {{7, 7}}},
      {{1, 2, 3, 7, 9, 10}, {{1, 3}, {7, 7}, {9, 10}}},
      {{5, 4, 3}, {{5, 5}, {4, 4}, {3, 3}}},
      {{4294967294u, 4294967295u, 0, 1}, {{4294967294u, 4294967295u}, {0, 1}}},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(SeedSpans(Case.Seeds), Case.Spans);
}

// The seeds a list yields, one by one, against the list written out: the index-th seed is found in
// the right span at every span's edges (a lower_bound for the upper_bound would give the next span's
// first seed at each span's last index), for spans of one seed and of many, in the order given.
TEST(SeedList, EverySeedItYieldsIsTheOneWrittenAtItsPlace) {
  for (const char* Text : {"5", "1..3", "7,3,9", "1..3,10,20..22,4", "4294967290..4294967295,0..2", "9,8,7..9"}) {
    SCOPED_TRACE(Text);
    std::string Error;
    const std::optional<TSeedList> List = ParseSeedList(Text, Error);
    ASSERT_TRUE(List) << Error;
    std::vector<uint32_t> Expected;
    for (const TSeedSpan& Span : List->Spans())
      for (uint64_t Seed = Span.First; Seed <= Span.Last; ++Seed) Expected.push_back(static_cast<uint32_t>(Seed));
    ASSERT_EQ(List->size(), Expected.size());
    for (std::size_t i = 0; i < Expected.size(); ++i) EXPECT_EQ((*List)[i], Expected[i]) << "index " << i;
  }
  // And against the text itself, for one list.
  std::string Error;
  const TSeedList Mixed = *ParseSeedList("1..3,10,20..22,4", Error);
  const std::vector<uint32_t> Written = {1, 2, 3, 10, 20, 21, 22, 4};
  for (std::size_t i = 0; i < Written.size(); ++i) EXPECT_EQ(Mixed[i], Written[i]) << "index " << i;
}

}  // namespace
}  // namespace quorvane
