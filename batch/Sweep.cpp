// An item is found from its index by mixed-radix division, so no list of items is ever built and
// a sweep of millions of runs costs no memory.
#include "Sweep.h"

namespace quorvane {

uint64_t TSweep::Size() const {
  return static_cast<uint64_t>(Axes.Distributions.size()) * Axes.PartiesIndices.size() * Axes.RoundsIndices.size() *
         Axes.PopularityRules.size() * Axes.Seeds.size();
}

TSweepItem TSweep::At(uint64_t Index) const {
  TSweepItem Item;
  Item.Index = Index;
  uint64_t Rest = Index;
  Item.Seed = Axes.Seeds[Rest % Axes.Seeds.size()];
  Rest /= Axes.Seeds.size();
  Item.PopularityRule = Axes.PopularityRules[Rest % Axes.PopularityRules.size()];
  Rest /= Axes.PopularityRules.size();
  Item.RoundsIndex = Axes.RoundsIndices[Rest % Axes.RoundsIndices.size()];
  Rest /= Axes.RoundsIndices.size();
  Item.PartiesIndex = Axes.PartiesIndices[Rest % Axes.PartiesIndices.size()];
  Rest /= Axes.PartiesIndices.size();
  Item.DistributionIndex = Axes.Distributions[Rest % Axes.Distributions.size()];
  return Item;
}

TSweep::TRange TSweep::Shard(uint64_t K, uint64_t N) const {
  const uint64_t Total = Size();
  // Total * K stays far below 2^64 for any sweep that fits in memory and time.
  return TRange{Total * (K - 1) / N, Total * K / N};
}

}  // namespace quorvane
