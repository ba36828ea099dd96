// The weights come from a table rather than a formula because the cost is far from linear: a run
// keeps returning to positions it has held before, and the engine's memory of results then makes
// later rounds cheap, more so with few parties. Between the table's rounds the weight is
// interpolated, beyond its last it grows with the last step's slope; all in integers, so the cuts
// are the same on every machine. The other decision rules and the nearest-party vote are weighed
// from the same table and two measured rates rather than tables of their own, since their mixtures
// are too many to measure: what decides their cost is whether the parties come to rest (the memory
// then answers, as for the climbers) or keep moving (every round is worked out, at a cost that
// follows the looks at the voters). Sums are taken in 128 bits: an item weighs at most 2^30 and a
// sweep has at most 10^9 < 2^30 items, so a total times any K or N below 2^64 stays below 2^124.
#include "ShardCuts.h"

#include <algorithm>
#include <array>

namespace quorvane {

namespace {

__extension__ using TWide = unsigned __int128;

constexpr std::array<int64_t, 8> TableRounds{1, 20, 50, 100, 200, 500, 1000, 2000};
// Mean CPU per item in 0.1 ms at 10,000 voters, by distribution, parties (rows, 1 to 10) and
// TableRounds (columns), made non-decreasing along the rounds: the mean of two runs of
// `quorvane_bench --benchmark_filter=ShardCost` (8 and 16 seeds a case; see README.md, "Spreading
// a sweep over machines").
constexpr std::array<std::array<std::array<int64_t, 8>, 10>, 3> TableWeights{{
    {{  // unimodal
        {10, 10, 10, 10, 11, 12, 14, 20},
        {10, 27, 27, 27, 27, 27, 29, 38},
        {10, 31, 31, 33, 36, 38, 45, 58},
        {10, 32, 34, 36, 36, 40, 49, 63},
        {10, 43, 56, 69, 84, 123, 187, 302},
        {11, 48, 56, 65, 71, 77, 87, 110},
        {12, 64, 86, 97, 103, 110, 127, 158},
        {13, 65, 74, 82, 89, 101, 117, 149},
        {14, 91, 101, 110, 112, 123, 140, 184},
        {17, 98, 116, 122, 125, 138, 152, 202},
    }},
    {{  // bimodal
        {9, 11, 11, 11, 11, 13, 16, 21},
        {10, 20, 20, 21, 22, 25, 28, 36},
        {10, 28, 28, 30, 30, 34, 40, 58},
        {10, 37, 37, 38, 39, 44, 52, 70},
        {12, 43, 48, 51, 57, 66, 83, 105},
        {13, 60, 84, 111, 149, 207, 310, 468},
        {14, 79, 96, 123, 170, 285, 421, 651},
        {14, 99, 122, 159, 225, 376, 580, 930},
        {13, 85, 124, 137, 184, 223, 238, 302},
        {16, 106, 170, 260, 374, 517, 683, 983},
    }},
    {{  // flat
        {7, 12, 12, 12, 12, 14, 16, 21},
        {8, 18, 18, 18, 19, 22, 26, 33},
        {9, 28, 43, 65, 80, 122, 164, 218},
        {9, 34, 34, 34, 36, 42, 50, 67},
        {11, 43, 66, 86, 121, 184, 244, 330},
        {11, 54, 60, 68, 79, 103, 130, 192},
        {11, 62, 75, 96, 124, 150, 192, 268},
        {12, 70, 92, 120, 152, 257, 467, 790},
        {14, 86, 149, 236, 387, 858, 1671, 3110},
        {18, 105, 156, 185, 252, 401, 585, 817},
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

// The table's weight, or for voters of one's own the mean of the three distributions'.
int64_t TableWeightOf(std::optional<TDistribution> Distribution, int Parties, int64_t Rounds) {
  return Distribution ? TableWeight(static_cast<int>(*Distribution), Parties, Rounds)
                      : (TableWeight(0, Parties, Rounds) + TableWeight(1, Parties, Rounds) +
                         TableWeight(2, Parties, Rounds)) / 3;
}

// A weight for 10,000 voters scaled to Voters.
uint64_t ForVoters(int64_t Table, int64_t Voters) {
  const uint64_t Base = static_cast<uint64_t>(std::max<int64_t>(1, Table));
  const uint64_t VoterFactor = 1 + static_cast<uint64_t>(std::clamp<int64_t>(Voters, 0, 1000000)) / 1000;
  // At 10,000 voters the factor is 11: the table's figures are for that many voters.
  return std::clamp<uint64_t>(Base * VoterFactor / 11, 1, MostItemWeight);
}

// A look (one pass over the voters) in a round worked out in full, in thousandths of a weight unit
// at 10,000 voters, from the measured slopes of runs that keep moving (4 to 10 parties, 200 to 2,000
// rounds): a look of the count or of an aggregator's turn, under the probabilistic and under the
// nearest-party vote (hunters alone, and with an aggregator and a predator), and a look at a trial
// cell of a climber's turn (climbers under the nearest-party vote, once their count is taken out).
constexpr std::array<int64_t, 2> CountLookThousandths{37, 45};
constexpr int64_t TrialLookThousandths = 35;
// The looks of each rule's turn, climber .. predator; a climber's are at its trial cells.
constexpr std::array<uint64_t, PartyRuleCount> TurnLooks{9, 0, 1, 0, 0};
// A round's bookkeeping per party of a system at rest (shuffle, log line, rows): 1/400 of a unit.
constexpr int64_t PartyRoundsPerUnit = 400;

}  // namespace

uint64_t ItemWeight(std::optional<TDistribution> Distribution, int Parties, int64_t Rounds, int64_t Voters) {
  return ForVoters(TableWeightOf(Distribution, Parties, Rounds), Voters);
}

uint64_t RoundLooks(const TRuleSet& Rules, int Parties) {
  Parties = std::clamp(Parties, 1, MaxParties);
  uint64_t Looks = static_cast<uint64_t>(Parties);  // the count
  for (int p = 1; p <= Parties; ++p) Looks += TurnLooks[static_cast<std::size_t>(Rules.Of(p))];
  return Looks;
}

bool KeepsMoving(const TRuleSet& Rules, TVoteModel VoteModel, int Parties) {
  Parties = std::clamp(Parties, 1, MaxParties);
  std::array<int, PartyRuleCount> Count{};
  for (int p = 1; p <= Parties; ++p) ++Count[static_cast<std::size_t>(Rules.Of(p))];
  const int Climbers = Count[static_cast<std::size_t>(TPartyRule::Climber)];
  const int Hunters = Count[static_cast<std::size_t>(TPartyRule::Hunter)];
  const int Answering = Climbers + Count[static_cast<std::size_t>(TPartyRule::Aggregator)] +
                        Count[static_cast<std::size_t>(TPartyRule::Predator)];
  if (Hunters >= 2 || (Hunters == 1 && Answering > 0)) return true;
  return VoteModel == TVoteModel::Nearest && Climbers >= 2 && Parties >= 3;
}

uint64_t ItemWeight(const TItemCost& Item) {
  const int Parties = std::clamp(Item.Parties, 1, MaxParties);
  const int64_t Rounds = std::clamp<int64_t>(Item.Rounds, 1, MostWeightedRounds);
  const int64_t Table = TableWeightOf(Item.Distribution, Parties, Rounds);
  const uint64_t Looks = RoundLooks(Item.Rules, Parties);
  const uint64_t ClimbersLooks = RoundLooks(TRuleSet{}, Parties);
  if (Looks == ClimbersLooks && Item.VoteModel == TVoteModel::Probabilistic) return ForVoters(Table, Item.Voters);
  const int64_t AtRest = TableWeightOf(Item.Distribution, Parties, 1) + Rounds * Parties / PartyRoundsPerUnit;
  int64_t Weight = 0;
  if (KeepsMoving(Item.Rules, Item.VoteModel, Parties)) {
    int64_t TrialLooks = 0;
    for (int p = 1; p <= Parties; ++p)
      if (Item.Rules.Of(p) == TPartyRule::Climber) TrialLooks += TurnLooks[0];
    const int64_t CountLooks = static_cast<int64_t>(Looks) - TrialLooks;
    const int64_t RoundThousandths =
        CountLooks * CountLookThousandths[static_cast<std::size_t>(Item.VoteModel)] + TrialLooks * TrialLookThousandths;
    Weight = AtRest + Rounds * RoundThousandths / 1000;
  } else {
    Weight = AtRest + std::max<int64_t>(0, Table - AtRest) * static_cast<int64_t>(Looks) /
                          static_cast<int64_t>(ClimbersLooks);
  }
  return ForVoters(Weight, Item.Voters);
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
