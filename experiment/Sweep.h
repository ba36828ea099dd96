// A sweep is the full cross product of the chosen settings and seeds, in one fixed order:
// distribution outermost, then voters, parties, rule sets, vote models, rounds and popularity, with
// the seeds innermost, each in the order the user gave. The axes added later sit where a single
// value leaves every item's number as it was, so a sweep that does not give them is numbered as
// before. Items are numbered from 0 in that order; a shard is a
// contiguous slice of about equal estimated work (ShardCuts.h), so the shards' outputs joined in
// shard order are the single process's output.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "RuleSet.h"
#include "SeedList.h"
#include "model/ModelSettings.h"

namespace quorvane {

struct TSweepItem {
  uint64_t Index = 0;  // position in the whole sweep, from 0
  uint32_t Seed = 0;
  TDistribution Distribution = TDistribution::Unimodal;  // not used when FromFile
  bool FromFile = false;  // the voters are an electorate file's, not drawn
  int32_t VoterCount = 0;
  int PartyCount = 0;
  int32_t Rounds = 0;
  TPopularity Popularity = TPopularity::Constant;
  TRuleSet Rules{};  // every party a climber
  TVoteModel VoteModel = TVoteModel::Probabilistic;
};

// Each axis in the order the user gave, as the values a run uses. With voters from an electorate
// file, FromFile is set, the distributions hold one value that no run uses and the voters the
// file's count. The rule sets and vote models come last, each with its default, so that axes
// listed in the older order still make the same sweep.
struct TSweepAxes {
  TSeedList Seeds;
  std::vector<TDistribution> Distributions;
  std::vector<int32_t> Voters;
  std::vector<int> Parties;
  std::vector<int32_t> Rounds;
  std::vector<TPopularity> PopularityRules;
  bool FromFile = false;
  std::vector<TRuleSet> RuleSets{TRuleSet{}};
  std::vector<TVoteModel> VoteModels{TVoteModel::Probabilistic};

  // The number of values of each axis, seeds included: the sweep's size is their product.
  std::vector<uint64_t> Sizes() const {
    return {Seeds.size(),    Distributions.size(), Voters.size(),     Parties.size(),
            RuleSets.size(), VoteModels.size(),    Rounds.size(),     PopularityRules.size()};
  }
};

// The axes of an experiment that gives no setting: no seeds (one from the clock), and the window's
// selection at start, "Unimodal", 10,000 voters, 5 parties, 50 rounds, "Constant", with every party
// a climber and the probabilistic vote, as the window always has them.
const TSweepAxes& DefaultAxes();

class TSweep {
 public:
  explicit TSweep(TSweepAxes Axes) : Axes(std::move(Axes)) {}

  uint64_t Size() const;
  TSweepItem At(uint64_t Index) const;

  // Items [First, Last) of shard K of N (K from 1): contiguous, of about equal estimated work,
  // without overflow for any K and N.
  struct TRange {
    uint64_t First = 0, Last = 0;
  };
  TRange Shard(uint64_t K, uint64_t N) const;

 private:
  TSweepAxes Axes;
};

}  // namespace quorvane
