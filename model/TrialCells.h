// The cells on which a trial count places the mover, in the order they are asked for: a turn asks
// for its own cell and its neighbours inside the grid, at most nine. A short list of fixed size, so
// that asking the engine for a turn's trial counts allocates nothing.
#pragma once

#include <array>

#include "CellPosition.h"

namespace quorvane {

// The most trial cells of one turn: the party's own cell and its eight neighbours.
inline constexpr int MaxTrials = 9;

struct TTrialCellList {
  std::array<TCellPosition, MaxTrials> Cells{};  // entries 0 .. Count - 1
  int Count = 0;

  void Add(TCellPosition Cell) { Cells[Count++] = Cell; }
};

}  // namespace quorvane
