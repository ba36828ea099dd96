// Trial counts run voter by voter, with every trial cell of the turn as an inner loop: the other
// parties stand still during a turn, so their squared utilities are worked out once per voter and
// shared by all trial cells. Each voter's UtilitySum is still summed over the parties in index
// order and each trial total over the voters in voter order, so the results are exactly those of
// counting every trial cell on its own.
#include "PartyMovement.h"

#include <utility>

namespace quorvane {

void ShuffleOrder(const TModelState& State, TRandom& Random, TOrder& Order) {
  const int PartyCount = State.PartyCount;
  for (int i = 1; i <= PartyCount; ++i) Order[i] = i;
  for (int Pass = 1; Pass <= 10; ++Pass) {
    for (int Swap = 1; Swap <= PartyCount; ++Swap) {
      const int a = static_cast<int>(Random.UniformBelow(PartyCount)) + 1;
      const int b = static_cast<int>(Random.UniformBelow(PartyCount)) + 1;
      std::swap(Order[a], Order[b]);
    }
  }
}

namespace {

constexpr int MaxTrials = 9;

double SquaredUtility(int32_t X, int32_t Y, int32_t Column, int32_t Row) {
  const int32_t dx = X - PixelOfCell(Column);
  const int32_t dy = Y - PixelOfCell(Row);
  double d2 = 0.0;
  d2 += dx * dx;
  d2 += dy * dy;
  const double Utility = 1.0 / (1.0 + d2);
  return Utility * Utility;
}

// Trial totals of party p on each of Cells[0 .. Count - 1].
void TrialCounts(const TModelState& State, int p, const TCellPos* Cells, int Count, double* Totals) {
  const int PartyCount = State.PartyCount;
  for (int k = 0; k < Count; ++k) Totals[k] = 0.0;
  std::array<double, MaxParties + 1> Fixed{};
  for (int32_t j = 1; j <= State.VoterCount; ++j) {
    const TVoter& Voter = State.Voters[j];
    double Before = 0.0;  // UtilitySum over the parties ahead of p, summed from 0 in index order
    for (int i = 1; i <= PartyCount; ++i) {
      if (i == p) continue;
      const TParty& Party = State.Parties[State.Parties[i].Id];
      Fixed[i] = SquaredUtility(Voter.X, Voter.Y, Party.X, Party.Y);
      if (i < p) Before += Fixed[i];
    }
    for (int k = 0; k < Count; ++k) {
      const double Own = SquaredUtility(Voter.X, Voter.Y, Cells[k].Column, Cells[k].Row);
      double UtilitySum = Before + Own;
      for (int i = p + 1; i <= PartyCount; ++i) UtilitySum += Fixed[i];
      double Turnout = UtilitySum + 0.5;
      if (Turnout > 1.0) Turnout = 1.0;
      Totals[k] += Own * Turnout / UtilitySum;
    }
  }
}

}  // namespace

double SiteVotes(const TModelState& State, int p, uint8_t c, uint8_t r) {
  const TCellPos Cell{c, r};
  double Total = 0.0;
  TrialCounts(State, p, &Cell, 1, &Total);
  return Total;
}

void NeighbourhoodVotes(const TModelState& State, int p, TTrialVotes& TrialVotes, TTrialCells& TrialCell) {
  for (auto& Column : TrialVotes) Column.fill(0.0);
  for (auto& Column : TrialCell) Column.fill(TCellPos{});

  std::array<TCellPos, MaxTrials> Cells{};
  std::array<std::pair<int, int>, MaxTrials> Slots{};
  int Count = 0;
  for (int a = 1; a <= 3; ++a) {
    const int32_t c = State.Parties[p].X + a - 2;
    if (c < 1 || c > GridSize) continue;
    for (int b = 1; b <= 3; ++b) {
      const int32_t r = State.Parties[p].Y + b - 2;
      if (r < 1 || r > GridSize) continue;
      Cells[Count] = TCellPos{static_cast<uint8_t>(c), static_cast<uint8_t>(r)};
      Slots[Count] = {a, b};
      ++Count;
    }
  }

  std::array<double, MaxTrials> Totals{};
  TrialCounts(State, p, Cells.data(), Count, Totals.data());
  for (int k = 0; k < Count; ++k) {
    TrialVotes[Slots[k].first][Slots[k].second] = Totals[k];
    TrialCell[Slots[k].first][Slots[k].second] = Cells[k];
  }
}

TCellPos BestMove(const TModelState& State, int32_t p) {
  TTrialVotes TrialVotes;
  TTrialCells TrialCell;
  NeighbourhoodVotes(State, p, TrialVotes, TrialCell);
  double Best = TrialVotes[2][2];
  TCellPos Result = TrialCell[2][2];
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b)
      if (TrialVotes[a][b] > Best) {
        Best = TrialVotes[a][b];
        Result = TrialCell[a][b];
      }
  return Result;
}

void MoveParty(TModelState& State, TRunDisplay& Display, int32_t p, TCellPos Cell) {
  TParty& Party = State.Parties[p];
  State.Grid[Party.X][Party.Y].Party = 0;
  if (!Display.TraceSwitch()) Display.PaintCell(Party.X, Party.Y);
  Party.X = Cell.Column;
  Party.Y = Cell.Row;
  State.Grid[Party.X][Party.Y].Party = Party.Id;
  Display.PaintParty(p);
}

void MoveParties(TModelState& State, TRunDisplay& Display, const TOrder& Order) {
  for (int pos = 1; pos <= State.PartyCount; ++pos) {
    const int32_t p = Order[pos];
    MoveParty(State, Display, p, BestMove(State, p));
  }
}

}  // namespace quorvane
