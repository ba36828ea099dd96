// The search follows the rules' tables: every entry starts empty, the cells inside the grid get their
// trial counts, and the scan keeps the first strictly better cell. The trial counts of a turn are
// asked for together, since they share the voters and the other parties' cells; the scan itself is
// ChooseTrial, which the engine applies so that it may leave out the cells that cannot win. The
// random draws are made by ShuffleOrder alone, so nothing in the search touches the generator.
#include "PartyMovement.h"

#include <utility>

#include "PartyRule.h"
#include "TrialCells.h"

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

double SiteVotes(TModel& Model, int p, uint8_t c, uint8_t r, TVoteModel VoteModel) {
  TTrialCellList Trial;
  Trial.Add(TCellPosition{c, r});
  return Model.Engine.TrialTotals(Model.State, p, Trial, VoteModel)[0];
}

namespace {

// Step 2's cells: those of party p's neighbourhood inside the grid, in the table (the others stay
// (0, 0)) and, in scan order, in Trials. Returns the own cell's entry in Trials, or -1 for a party
// standing outside the grid.
int ListTrialCells(const TModelState& State, int p, TTrialCellTable& TrialCell, TTrialCellList& Trials) {
  const TParty& Party = State.Parties[p];
  for (auto& Column : TrialCell) Column.fill(TCellPosition{});
  int Own = -1;
  for (int a = 1; a <= 3; ++a) {
    const int32_t c = Party.X + a - 2;
    if (c < 1 || c > GridSize) continue;
    for (int b = 1; b <= 3; ++b) {
      const int32_t r = Party.Y + b - 2;
      if (r < 1 || r > GridSize) continue;
      TrialCell[a][b] = TCellPosition{static_cast<uint8_t>(c), static_cast<uint8_t>(r)};
      if (a == 2 && b == 2) Own = Trials.Count;
      Trials.Add(TrialCell[a][b]);
    }
  }
  return Own;
}

}  // namespace

void FillTrialTables(TModel& Model, int p, TTrialVoteTable& TrialVotes, TTrialCellTable& TrialCell) {
  for (auto& Column : TrialVotes) Column.fill(0.0);
  TTrialCellList Trials;
  ListTrialCells(Model.State, p, TrialCell, Trials);

  const TTrialTotals Votes = Model.Engine.TrialTotals(Model.State, p, Trials);
  int k = 0;
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b)
      if (TrialCell[a][b] != TCellPosition{}) TrialVotes[a][b] = Votes[k++];
}

TCellPosition BestMove(TModel& Model, int32_t p, TVoteModel VoteModel) {
  // The engine makes the choice among the cells (ChooseTrial): with pruning it needs the exact
  // totals of the cells that can still win only.
  TTrialCellTable TrialCell;
  TTrialCellList Trials;
  const int Own = ListTrialCells(Model.State, p, TrialCell, Trials);
  const int Chosen = Model.Engine.BestTrial(Model.State, p, Trials, Own, VoteModel);
  return Chosen < 0 ? TrialCell[2][2] : Trials.Cells[Chosen];
}

void MoveParty(TModelState& State, TRunListener& Listener, int32_t p, TCellPosition Cell, bool Trace) {
  TParty& Party = State.Parties[p];
  State.Grid[Party.X][Party.Y].Party = 0;
  if (!Trace) Listener.CellRepainted(Party.X, Party.Y);
  Party.X = Cell.Column;
  Party.Y = Cell.Row;
  State.Grid[Party.X][Party.Y].Party = Party.Id;
  Listener.PartyDisc(p);
}

bool MoveParties(TModel& Model, TRunListener& Listener, const TOrder& Order, const TRunSettings& Settings) {
  bool Moved = false;
  for (int pos = 1; pos <= Model.State.PartyCount; ++pos) {
    const int32_t p = Order[pos];
    const TCellPosition Cell = TakeTurn(Settings.Rules[static_cast<std::size_t>(p)], Model, p, Settings.VoteModel);
    const TParty& Party = Model.State.Parties[p];
    Moved = Moved || Party.X != Cell.Column || Party.Y != Cell.Row;
    MoveParty(Model.State, Listener, p, Cell, Settings.Trace);
  }
  return Moved;
}

}  // namespace quorvane
