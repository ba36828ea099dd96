// An item is found from its index by mixed-radix division, so no list of items is ever built and
// a sweep of millions of runs costs no memory; the shards' cuts come from the axes the same way.
#include "Sweep.h"

#include "ShardCuts.h"

namespace quorvane {

const TSweepAxes& DefaultAxes() {
  static const TSweepAxes Axes{
      {}, {TDistribution::Unimodal}, {WindowVoters}, {5}, {50}, {TPopularity::Constant}, false, {TRuleSet{}},
      {TVoteModel::Probabilistic}};
  return Axes;
}

uint64_t TSweep::Size() const {
  uint64_t Size = 1;
  for (const uint64_t Values : Axes.Sizes()) Size *= Values;
  return Size;
}
// (The settings refuse a sweep of more than 10^9 runs, counted without overflow, so this product
// is always exact.)

TSweepItem TSweep::At(uint64_t Index) const {
  TSweepItem Item;
  Item.Index = Index;
  uint64_t Rest = Index;
  Item.Seed = Axes.Seeds[Rest % Axes.Seeds.size()];
  Rest /= Axes.Seeds.size();
  Item.Popularity = Axes.PopularityRules[Rest % Axes.PopularityRules.size()];
  Rest /= Axes.PopularityRules.size();
  Item.Rounds = Axes.Rounds[Rest % Axes.Rounds.size()];
  Rest /= Axes.Rounds.size();
  Item.VoteModel = Axes.VoteModels[Rest % Axes.VoteModels.size()];
  Rest /= Axes.VoteModels.size();
  Item.Rules = Axes.RuleSets[Rest % Axes.RuleSets.size()];
  Rest /= Axes.RuleSets.size();
  Item.PartyCount = Axes.Parties[Rest % Axes.Parties.size()];
  Rest /= Axes.Parties.size();
  Item.VoterCount = Axes.Voters[Rest % Axes.Voters.size()];
  Rest /= Axes.Voters.size();
  Item.Distribution = Axes.Distributions[Rest % Axes.Distributions.size()];
  Item.FromFile = Axes.FromFile;
  return Item;
}

TSweep::TRange TSweep::Shard(uint64_t K, uint64_t N) const {
  // An item's cost depends on its distribution, voters, parties, rule set, vote model and rounds:
  // one block for each of their combinations, of the popularity rules times the seeds.
  std::vector<TCostBlock> Blocks;
  const uint64_t BlockItems = static_cast<uint64_t>(Axes.PopularityRules.size()) * Axes.Seeds.size();
  for (const TDistribution Distribution : Axes.Distributions)
    for (const int32_t Voters : Axes.Voters)
      for (const int Parties : Axes.Parties)
        for (const TRuleSet& Rules : Axes.RuleSets)
          for (const TVoteModel VoteModel : Axes.VoteModels)
            for (const int32_t Rounds : Axes.Rounds)
              Blocks.push_back({BlockItems, ItemWeight({.Distribution = Axes.FromFile ? std::nullopt
                                                                                      : std::optional(Distribution),
                                                        .Parties = Parties,
                                                        .Rounds = Rounds,
                                                        .Voters = Voters,
                                                        .Rules = Rules,
                                                        .VoteModel = VoteModel})});
  const TShardCuts::TRange Range = TShardCuts(std::move(Blocks), 1).Shard(K, N);
  return {Range.First, Range.Last};
}

}  // namespace quorvane
