// The working tables of the count are kept to one voter's row at a time, and with an engine the
// squared utilities come from its per-cell columns: only the totals leave the count, and each
// voter's UtilitySum is complete before any of its shares is formed. The totals are a pure function
// of the voters, the parties' cells and their popularities, so an engine remembers them under that
// key; under "Constant" the same positions come back often.
#include "VoteCount.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>

#include "VoterColumns.h"

namespace quorvane {

std::string VoteLine(int Id, double Total, const std::string& DecimalSeparator) {
  // std::to_chars is exact and ignores the C locale, which the window's toolkit changes.
  std::array<char, 64> Digits{};
  const auto Result = std::to_chars(Digits.data(), Digits.data() + Digits.size(), Total,
                                    std::chars_format::fixed, 2);
  std::string Number(Digits.data(), Result.ptr);
  if (const auto Point = Number.find('.'); Point != std::string::npos)
    Number.replace(Point, 1, DecimalSeparator);
  std::string Line = std::to_string(Id) + ": " + Number;
  if (Line.size() > 50) Line.resize(50);
  return Line;
}

namespace {

using TVoteTotals = std::array<double, MaxParties + 1>;

void CountTotals(const TModelState& State, TEngine* Engine, int PartyCount, TVoteTotals& VoteTotal) {
  const TSimdPath Path = PathOf(Engine);
  TUtilityCache* Cache = CacheOf(Engine);
  TCellRef Cells[MaxColumns];
  std::array<double, MaxParties> Popularity{};
  for (int i = 1; i <= PartyCount; ++i) {
    const TParty& Party = State.Parties[State.Parties[i].Id];
    Cells[i - 1] = TCellRef{Party.X, Party.Y};
    Popularity[i - 1] = State.Parties[i].Popularity;
  }
  ForEachVoterStretch(State, Path, Cache, Cells, PartyCount, [&](const double* const* Columns, int Length) {
    AccumulateCountShares(Path, Columns, Popularity.data(), PartyCount, Length, &VoteTotal[1]);
  });
}

// The key of a count; false when a cell does not fit it, and the count is then simply made.
bool CountKeyOf(const TModelState& State, int PartyCount, TCountKey& Key) {
  Key.Cells[0] = static_cast<uint8_t>(PartyCount);
  for (int i = 1; i <= PartyCount; ++i) {
    const TParty& Party = State.Parties[State.Parties[i].Id];
    if (Party.X < 0 || Party.X > 255 || Party.Y < 0 || Party.Y > 255) return false;
    Key.Cells[2 * i] = static_cast<uint8_t>(Party.X);
    Key.Cells[2 * i + 1] = static_cast<uint8_t>(Party.Y);
    Key.Popularity[i - 1] = std::bit_cast<uint64_t>(State.Parties[i].Popularity);
  }
  return true;
}

void CountTotalsRemembered(const TModelState& State, TEngine& Engine, int PartyCount, TVoteTotals& VoteTotal) {
  TCountKey Key;
  const bool Remember = Engine.Settings.RememberResults && CountKeyOf(State, PartyCount, Key);
  if (const TCountTotals* Known = Remember ? Engine.Counts.Find(Key) : nullptr) {
    std::copy_n(Known->begin(), PartyCount, &VoteTotal[1]);
    ++Engine.Stats.CountsRemembered;
    return;
  }
  CountTotals(State, &Engine, PartyCount, VoteTotal);
  ++Engine.Stats.CountsCounted;
  if (Remember) {
    TCountTotals Totals{};
    std::copy_n(&VoteTotal[1], PartyCount, Totals.begin());
    Engine.Counts.Store(Key, Totals);
  }
}

// Step 3 of the count: the new Votes, the popularity rule and the log lines.
void StoreTotals(TModelState& State, TRunDisplay& Display, int PartyCount, const TVoteTotals& VoteTotal) {
  const int Rule = Display.PopularityRule();
  const std::string Separator = Display.DecimalSeparator();
  for (int i = 1; i <= PartyCount; ++i) {
    TParty& Party = State.Parties[i];
    Party.LastVotes = Party.Votes;
    Party.Votes = VoteTotal[i];
    if (Rule == 1) Party.Popularity = (Party.Votes - 2000) * 0.0005 + 1;
    Display.AddLogLine(VoteLine(Party.Id, VoteTotal[i], Separator));
  }
}

}  // namespace

void CountVotes(TModelState& State, TRunDisplay& Display) {
  const int PartyCount = std::min<int>(State.PartyCount, MaxParties);
  if (PartyCount == 0) return;
  TVoteTotals VoteTotal{};
  CountTotals(State, nullptr, PartyCount, VoteTotal);
  StoreTotals(State, Display, PartyCount, VoteTotal);
}

void CountVotes(TModel& Model, TRunDisplay& Display) {
  const int PartyCount = std::min<int>(Model.State.PartyCount, MaxParties);
  if (PartyCount == 0) return;
  Model.Engine.Adopt(Model.State);
  TVoteTotals VoteTotal{};
  CountTotalsRemembered(Model.State, Model.Engine, PartyCount, VoteTotal);
  StoreTotals(Model.State, Display, PartyCount, VoteTotal);
}

}  // namespace quorvane
