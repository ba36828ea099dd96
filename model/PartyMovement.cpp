// A turn's trial counts run voter by voter with all trial cells side by side: the other parties
// stand still during a turn, so their squared utilities are read once per voter and shared by all
// trial cells, and with an engine they come from its per-cell columns, so the only division left per
// voter and trial cell is the share's. Each voter's UtilitySum is still summed over the parties in
// index order and each trial total over the voters in voter order, so the results are exactly those
// of counting every trial cell on its own.
//
// A turn's trial counts depend only on the voters, the mover and every party's cell, and runs come
// back to the same positions again and again; with an engine they are remembered under that key.
// The random draws are made by ShuffleOrder alone, so skipping a count skips no draw.
#include "PartyMovement.h"

#include <algorithm>
#include <utility>

#include "VoterColumns.h"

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

// The cells of party p's neighbourhood that lie inside the grid, in scan order, each with its place
// (a - 1) * 3 + (b - 1) in the 3 x 3 tables.
struct TNeighbourhood {
  std::array<TCellPos, MaxTrials> Cells{};
  std::array<int, MaxTrials> Place{};
  int Count = 0;
};

TNeighbourhood NeighbourhoodOf(const TModelState& State, int p) {
  TNeighbourhood Result;
  for (int a = 1; a <= 3; ++a) {
    const int32_t c = State.Parties[p].X + a - 2;
    if (c < 1 || c > GridSize) continue;
    for (int b = 1; b <= 3; ++b) {
      const int32_t r = State.Parties[p].Y + b - 2;
      if (r < 1 || r > GridSize) continue;
      Result.Cells[Result.Count] = TCellPos{static_cast<uint8_t>(c), static_cast<uint8_t>(r)};
      Result.Place[Result.Count] = (a - 1) * 3 + (b - 1);
      ++Result.Count;
    }
  }
  return Result;
}

// Trial totals of party p on each of Cells[0 .. Count - 1], through the engine's columns if it has
// them. A p that is not a party in play gets 0 everywhere, as no share is ever added for it.
void TrialCounts(const TModelState& State, TEngine* Engine, int p, const TCellPos* Cells, int Count, double* Totals) {
  std::fill(Totals, Totals + Count, 0.0);
  const int PartyCount = std::min<int>(State.PartyCount, MaxParties);
  if (p < 1 || p > PartyCount || Count == 0) return;
  const TSimdPath Path = PathOf(Engine);
  TUtilityCache* Cache = CacheOf(Engine);

  // The other parties in index order, then the trial cells.
  TCellRef ColumnCells[MaxColumns];
  int Columns = 0;
  for (int i = 1; i <= PartyCount; ++i) {
    if (i == p) continue;
    const TParty& Party = State.Parties[State.Parties[i].Id];
    ColumnCells[Columns++] = TCellRef{Party.X, Party.Y};
  }
  for (int k = 0; k < Count; ++k) ColumnCells[Columns++] = TCellRef{Cells[k].Column, Cells[k].Row};

  ForEachVoterStretch(State, Path, Cache, ColumnCells, Columns, [&](const double* const* Column, int Length) {
    TTrialColumns Trial;
    Trial.BeforeCount = p - 1;
    Trial.AfterCount = PartyCount - p;
    Trial.OwnCount = Count;
    std::copy_n(Column, Trial.BeforeCount, Trial.Before);
    std::copy_n(Column + Trial.BeforeCount, Trial.AfterCount, Trial.After);
    std::copy_n(Column + PartyCount - 1, Count, Trial.Own);
    AccumulateTrialShares(Path, Trial, Length, Totals);
  });
}

// The key of party p's turn: the mover, the number of parties and every party's cell as the trial
// count reads it. False when a value does not fit the key; the turn is then simply counted.
bool TurnKeyOf(const TModelState& State, int p, TTurnKey& Key) {
  const int PartyCount = State.PartyCount;
  if (PartyCount > MaxParties || p < 1 || p > PartyCount) return false;
  Key.Bytes[0] = static_cast<uint8_t>(p);
  Key.Bytes[1] = static_cast<uint8_t>(PartyCount);
  for (int i = 1; i <= PartyCount; ++i) {
    const TParty& Party = i == p ? State.Parties[p] : State.Parties[State.Parties[i].Id];
    if (Party.X < 0 || Party.X > 255 || Party.Y < 0 || Party.Y > 255) return false;
    Key.Bytes[2 * i] = static_cast<uint8_t>(Party.X);
    Key.Bytes[2 * i + 1] = static_cast<uint8_t>(Party.Y);
  }
  return true;
}

void Neighbourhood(const TModelState& State, TEngine* Engine, int p, TTrialVotes& TrialVotes, TTrialCells& TrialCell) {
  const TNeighbourhood Trials = NeighbourhoodOf(State, p);
  TTurnVotes Votes{};
  TTurnKey Key;
  const bool Remember = Engine && Engine->Settings.RememberResults && TurnKeyOf(State, p, Key);
  if (const TTurnVotes* Known = Remember ? Engine->Turns.Find(Key) : nullptr) {
    Votes = *Known;
    ++Engine->Stats.TurnsRemembered;
  } else {
    std::array<double, MaxTrials> Totals{};
    TrialCounts(State, Engine, p, Trials.Cells.data(), Trials.Count, Totals.data());
    for (int k = 0; k < Trials.Count; ++k) Votes[Trials.Place[k]] = Totals[k];
    if (Remember) Engine->Turns.Store(Key, Votes);
    if (Engine) ++Engine->Stats.TurnsCounted;
  }

  for (auto& Column : TrialCell) Column.fill(TCellPos{});
  for (int k = 0; k < Trials.Count; ++k) TrialCell[Trials.Place[k] / 3 + 1][Trials.Place[k] % 3 + 1] = Trials.Cells[k];
  for (auto& Column : TrialVotes) Column.fill(0.0);
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) TrialVotes[a][b] = Votes[(a - 1) * 3 + (b - 1)];
}

TCellPos ChooseMove(const TTrialVotes& TrialVotes, const TTrialCells& TrialCell) {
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

TCellPos BestMoveOf(const TModelState& State, TEngine* Engine, int32_t p) {
  TTrialVotes TrialVotes;
  TTrialCells TrialCell;
  Neighbourhood(State, Engine, p, TrialVotes, TrialCell);
  return ChooseMove(TrialVotes, TrialCell);
}

void MovePartiesOf(TModelState& State, TEngine* Engine, TRunDisplay& Display, const TOrder& Order) {
  for (int pos = 1; pos <= State.PartyCount; ++pos) {
    const int32_t p = Order[pos];
    MoveParty(State, Display, p, BestMoveOf(State, Engine, p));
  }
}

}  // namespace

double SiteVotes(const TModelState& State, int p, uint8_t c, uint8_t r) {
  const TCellPos Cell{c, r};
  double Total = 0.0;
  TrialCounts(State, nullptr, p, &Cell, 1, &Total);
  return Total;
}

void NeighbourhoodVotes(const TModelState& State, int p, TTrialVotes& TrialVotes, TTrialCells& TrialCell) {
  Neighbourhood(State, nullptr, p, TrialVotes, TrialCell);
}

void NeighbourhoodVotes(TModel& Model, int p, TTrialVotes& TrialVotes, TTrialCells& TrialCell) {
  Model.Engine.Adopt(Model.State);
  Neighbourhood(Model.State, &Model.Engine, p, TrialVotes, TrialCell);
}

TCellPos BestMove(const TModelState& State, int32_t p) { return BestMoveOf(State, nullptr, p); }

TCellPos BestMove(TModel& Model, int32_t p) {
  Model.Engine.Adopt(Model.State);
  return BestMoveOf(Model.State, &Model.Engine, p);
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
  MovePartiesOf(State, nullptr, Display, Order);
}

void MoveParties(TModel& Model, TRunDisplay& Display, const TOrder& Order) {
  Model.Engine.Adopt(Model.State);
  MovePartiesOf(Model.State, &Model.Engine, Display, Order);
}

}  // namespace quorvane
