// The weights come from a table rather than a formula because the cost is far from linear: a run
// keeps returning to positions it has held before, and the engine's memory of results then makes
// later rounds cheap, more so with few parties. Between the table's rounds the weight is
// interpolated, beyond its last it grows with the last step's slope; all in integers, so the cuts
// are the same on every machine. Sums are taken in 128 bits: an item weighs at most 2^30 and a
// sweep has at most 10^9 < 2^30 items, so a total times any K or N below 2^64 stays below 2^124.
#include "ShardCuts.h"

#include <algorithm>
#include <array>

namespace quorvane {

namespace {

__extension__ using TWide = unsigned __int128;

constexpr std::array<int64_t, 8> TableRounds{1, 20, 50, 100, 200, 500, 1000, 2000};
// Mean CPU per item in 0.1 ms at 10,000 voters, by distribution, parties (rows, 1 to 10) and
// TableRounds (columns), made non-decreasing along the rounds. From `quorvane_bench
// --benchmark_filter=ShardCost` (see README.md, "Spreading a sweep over machines").
constexpr std::array<std::array<std::array<int64_t, 8>, 10>, 3> TableWeights{{
    {{  // unimodal
        {11, 11, 11, 11, 11, 13, 15, 22},
        {11, 21, 23, 23, 23, 26, 33, 42},
        {11, 29, 31, 36, 37, 40, 48, 63},
        {12, 36, 38, 41, 41, 43, 53, 70},
        {12, 49, 65, 76, 88, 114, 173, 270},
        {13, 56, 65, 71, 76, 81, 93, 122},
        {14, 77, 104, 123, 132, 136, 154, 182},
        {14, 73, 83, 93, 108, 126, 142, 177},
        {16, 89, 121, 135, 135, 146, 169, 204},
        {18, 102, 118, 123, 127, 143, 149, 206},
    }},
    {{  // bimodal
        {10, 11, 11, 11, 12, 14, 16, 21},
        {11, 21, 22, 22, 23, 25, 29, 37},
        {10, 28, 29, 32, 32, 35, 42, 55},
        {11, 37, 39, 41, 42, 44, 56, 72},
        {12, 45, 48, 48, 50, 57, 69, 87},
        {13, 59, 81, 109, 150, 234, 377, 584},
        {14, 70, 110, 142, 199, 328, 475, 696},
        {15, 88, 132, 193, 274, 462, 739, 1189},
        {15, 86, 121, 139, 169, 188, 204, 258},
        {17, 111, 209, 328, 481, 631, 824, 1160},
    }},
    {{  // flat
        {8, 13, 13, 14, 14, 15, 18, 23},
        {10, 20, 20, 21, 22, 24, 29, 37},
        {10, 32, 47, 65, 83, 131, 187, 237},
        {9, 31, 34, 34, 35, 39, 47, 64},
        {10, 39, 66, 76, 100, 147, 203, 281},
        {11, 63, 63, 63, 63, 69, 80, 100},
        {11, 66, 71, 82, 86, 105, 123, 151},
        {12, 69, 96, 125, 174, 318, 625, 1092},
        {18, 93, 149, 244, 426, 961, 1875, 3331},
        {17, 107, 157, 200, 265, 425, 591, 712},
    }},
}};

constexpr uint64_t MostItemWeight = uint64_t{1} << 30;
constexpr int64_t MostWeightedRounds = 1000000;

// The table's weight for a distribution (0 to 2), Parties (1 to 10) and Rounds >= 1: interpolated
// between the table's rounds, and beyond the last with the slope of its last step.
int64_t TableWeight(int Distribution, int Parties, int64_t Rounds) {
  const auto& Row = TableWeights[static_cast<std::size_t>(Distribution)][static_cast<std::size_t>(std::clamp(Parties, 1, 10) - 1)];
  Rounds = std::clamp<int64_t>(Rounds, 1, MostWeightedRounds);
  std::size_t Upper = 1;
  while (Upper + 1 < TableRounds.size() && TableRounds[Upper] < Rounds) ++Upper;
  const int64_t R0 = TableRounds[Upper - 1], R1 = TableRounds[Upper];
  const int64_t W0 = Row[Upper - 1], W1 = Row[Upper];
  return W0 + (W1 - W0) * (Rounds - R0) / (R1 - R0);
}

}  // namespace

uint64_t ItemWeight(int Distribution, int Parties, int64_t Rounds, int64_t Voters) {
  // Voters of one's own: the mean of the three distributions.
  const int64_t Table = Distribution >= 0 && Distribution < 3
                            ? TableWeight(Distribution, Parties, Rounds)
                            : (TableWeight(0, Parties, Rounds) + TableWeight(1, Parties, Rounds) +
                               TableWeight(2, Parties, Rounds)) / 3;
  const uint64_t Base = static_cast<uint64_t>(std::max<int64_t>(1, Table));
  const uint64_t VoterFactor = 1 + static_cast<uint64_t>(std::clamp<int64_t>(Voters, 0, 1000000)) / 1000;
  // At 10,000 voters the factor is 11: the table's figures are for that many voters.
  return std::clamp<uint64_t>(Base * VoterFactor / 11, 1, MostItemWeight);
}

TShardCuts::TShardCuts(std::vector<TCostBlock> Blocks, uint64_t Repeats) : Period(std::move(Blocks)), Repeats(Repeats) {
  for (TCostBlock& Block : Period) {
    Block.Weight = std::clamp<uint64_t>(Block.Weight, 1, MostItemWeight);
    PeriodItems += Block.Items;
    PeriodWeight += static_cast<TWide>(Block.Items) * Block.Weight;
  }
}

// The largest boundary b with Work(b) * N <= Total * K, found without listing the items: whole
// periods first, then block by block within the period.
uint64_t TShardCuts::Cut(uint64_t K, uint64_t N) const {
  if (K >= N || PeriodItems == 0 || Repeats == 0) return K >= N ? Items() : 0;
  const TWide Target = PeriodWeight * Repeats * K;  // Total * K
  const TWide PeriodShare = PeriodWeight * N;
  const TWide Whole = Target / PeriodShare;  // < Repeats, since K < N
  uint64_t Boundary = static_cast<uint64_t>(Whole) * PeriodItems;
  TWide Rest = Target - Whole * PeriodShare;  // < PeriodWeight * N
  for (const TCostBlock& Block : Period) {
    const TWide BlockShare = static_cast<TWide>(Block.Items) * Block.Weight * N;
    if (BlockShare <= Rest) {
      Rest -= BlockShare;
      Boundary += Block.Items;
      continue;
    }
    return Boundary + static_cast<uint64_t>(Rest / (static_cast<TWide>(Block.Weight) * N));
  }
  return Boundary;
}

TShardCuts::TRange TShardCuts::Shard(uint64_t K, uint64_t N) const { return {Cut(K - 1, N), Cut(K, N)}; }

}  // namespace quorvane
