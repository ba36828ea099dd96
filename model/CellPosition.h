// A cell as the movement passes it around: the column first, then the row, 8 bits each, which every
// cell of the grid fits. It sits below both the movement rules and the engine, so that the engine can
// be handed a turn's trial cells without knowing the rules that chose them.
#pragma once

#include <cstdint>

namespace quorvane {

struct TCellPosition {
  uint8_t Column = 0;  // 1 .. 50 for a cell of the grid; (0, 0) stands for no cell
  uint8_t Row = 0;
  friend bool operator==(const TCellPosition&, const TCellPosition&) = default;
};

}  // namespace quorvane
