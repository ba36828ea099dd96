// Where a sweep is cut into shards. Shards stay contiguous slices in sweep order, so that the
// shards' files joined in shard order are the single process's files, but the cut points are
// placed so that every shard gets about the same estimated work rather than the same number of
// items: runs differ in cost by a factor of ten and more with parties and rounds. The estimate is
// integer arithmetic over the sweep's axes only, never a timing and never a list of the items, so
// every node of a cluster computes the same cuts in time that does not grow with the seeds.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "RuleSet.h"
#include "model/ModelSettings.h"

namespace quorvane {

// The estimated cost of one item (a population and one run on it) in units of about 0.1 ms of
// CPU: a fixed table by distribution (none, for a voter file of one's own, takes the mean of the
// three), parties (1 to 10) and rounds, calibrated with
// quorvane_bench's ShardCost benchmark, times a factor for the voters, (1 + voters / 1000) / 11
// (the table is for 10,000). At least 1 and at most 2^30, so that the sums below fit in 128 bits
// for any number of shards.
uint64_t ItemWeight(std::optional<TDistribution> Distribution, int Parties, int64_t Rounds, int64_t Voters);

// What an item's cost depends on.
struct TItemCost {
  std::optional<TDistribution> Distribution;  // none: voters of a file of one's own
  int Parties = 1;
  int64_t Rounds = 1;
  int64_t Voters = 0;
  TRuleSet Rules{};
  TVoteModel VoteModel = TVoteModel::Probabilistic;
};

// The weight of an item whose parties follow Rules under VoteModel. Climbers under the
// probabilistic vote weigh what the table above says, exactly. Any other system pays the set-up
// (the table's weight for one round) and a little bookkeeping per party and round, and then:
//  - a system that keeps moving (KeepsMoving) works out every round: its looks at the voters
//    (RoundLooks) at about 0.004 ms each at 10,000 voters (a look of the count a little more under
//    the nearest-party vote, a look at a climber's trial cell a little less);
//  - a system that settles works out its first rounds only and is then answered from the engine's
//    memory, as the climbers' table measures it: the table's weight beyond the bookkeeping, scaled
//    by the system's looks against the climbers'.
// The rates were measured (ShardCostRules in bench/ShardCostBench.cpp): a look costs about the same
// under either vote model, and what decides an item's cost is whether its parties come to rest.
uint64_t ItemWeight(const TItemCost& Item);

// The looks at every voter of one round worked out in full: the count looks at each voter once per
// party, a climber's turn once per trial cell (nine), an aggregator's once; a sticker, a hunter and
// a predator look at the parties only.
uint64_t RoundLooks(const TRuleSet& Rules, int Parties);

// Whether the parties never settle, so that every round is worked out rather than remembered: two
// hunters or more, a hunter with any party that answers its moves (a climber, an aggregator or a
// predator), or under the nearest-party vote two climbers or more among three parties or more,
// which find no resting place.
bool KeepsMoving(const TRuleSet& Rules, TVoteModel VoteModel, int Parties);

// A run of Items consecutive items of equal Weight each.
struct TCostBlock {
  uint64_t Items = 0;
  uint64_t Weight = 1;
};

// A sweep's estimated costs, item after item, as blocks: the blocks of one period (Period), that
// period repeated Repeats times. (Axes outside every axis that changes an item's cost make a
// sweep a short period repeated; the seeds, innermost, make long blocks.)
class TShardCuts {
 public:
  TShardCuts(std::vector<TCostBlock> Period, uint64_t Repeats);

  uint64_t Items() const { return PeriodItems * Repeats; }

  // The items [First, Last) of shard K of N (K from 1). Cut K is the largest item boundary whose
  // estimated work before it is at most K/N of the whole, so the shards cover the sweep once,
  // each within one item's weight of an equal share; with equal weights these are the slices of
  // equal counts, floor(Items * K / N).
  struct TRange {
    uint64_t First = 0, Last = 0;
  };
  TRange Shard(uint64_t K, uint64_t N) const;

 private:
  uint64_t Cut(uint64_t K, uint64_t N) const;

  std::vector<TCostBlock> Period;
  uint64_t Repeats;
  uint64_t PeriodItems = 0;
  __extension__ unsigned __int128 PeriodWeight = 0;
};

}  // namespace quorvane
