// The cells on which a trial count places the mover, in the order they are asked for: a turn asks
// for its own cell and its neighbours inside the grid, at most nine, in the movement rule's scan
// order. A short list of fixed size, so that asking the engine for a turn's trial counts allocates
// nothing. The rule's choice among the cells is here too, since the engine applies it itself when
// it has ruled cells out by their approximate totals.
#pragma once

#include <array>
#include <limits>

#include "CellPosition.h"

namespace quorvane {

// The most trial cells of one turn: the party's own cell and its eight neighbours.
inline constexpr int MaxTrials = 9;

struct TTrialCellList {
  std::array<TCellPosition, MaxTrials> Cells{};  // entries 0 .. Count - 1
  int Count = 0;

  void Add(TCellPosition Cell) { Cells[Count++] = Cell; }
};

// The movement rule's choice among the Count cells of a trial list in scan order, from the totals
// Votes of the cells that Considered marks: the own cell (entry Own) first, then each cell in turn
// that is strictly greater than the best so far. Own is -1 when the own cell is not in the list;
// it then stands at 0.0, as an entry the search left empty, and -1 is the answer when no cell beats
// it. An own cell that is not considered is known to be strictly worse than some considered cell.
inline int ChooseTrial(const double* Votes, const bool* Considered, int Count, int Own) {
  double Best = Own < 0 ? 0.0 : Considered[Own] ? Votes[Own] : -std::numeric_limits<double>::infinity();
  int Result = Own;
  for (int k = 0; k < Count; ++k)
    if (Considered[k] && Votes[k] > Best) {
      Best = Votes[k];
      Result = k;
    }
  return Result;
}

}  // namespace quorvane
