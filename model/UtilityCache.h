// A voter's squared utility for a party on a cell depends only on the voter and the cell, and the
// parties of a run keep to a few hundred cells near the crowd. So the engine keeps, per cell, the
// column of every voter's squared utility and reuses it across turns and rounds: a trial count then
// divides only once per voter and trial cell, for the share. The pool of columns has a fixed number
// of slots, allocated once, and the least recently used column gives way when a new cell is needed;
// pages of slots never used are never touched, so the resident memory grows only with the cells
// really visited and never beyond the pool, whatever the settings.
//
// The columns belong to one set of voters. Adopt compares the voters with the copy it took last time
// and drops every column on any difference, so a reset, or voters changed by hand, can never meet a
// stale column. The copy is kept as Doubles, one array per coordinate, which is the layout the
// kernels read.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ModelState.h"
#include "SimdPath.h"

namespace quorvane {

class TUtilityCache {
 public:
  // Columns kept at once, each of MaxVoters Doubles: 25.6 MB at most with 10,000 voters.
  static constexpr int Slots = 320;
  // Cells whose column and row both lie in 0 .. CellRange - 1 can be kept; every cell of the grid can.
  static constexpr int CellRange = 64;

  TUtilityCache();

  // Binds the cache to the voters of State, whose numbers in play must hold (CheckNumbersInPlay).
  // Returns true when they are not the voters it was bound to (another population, another number of
  // voters, or the first binding); it then holds no column.
  bool Adopt(const TModelState& State);

  static bool Keepable(int32_t Column, int32_t Row) {
    return Column >= 0 && Column < CellRange && Row >= 0 && Row < CellRange;
  }

  // The column of cell (Column, Row) for the adopted voters, worked out on first use. The cell must be
  // Keepable. A column stays valid until Slots other cells have been asked for, or the next Adopt.
  const double* Column(TSimdPath Path, int32_t Column, int32_t Row);

  // Columns worked out since construction.
  uint64_t Fills() const { return FillCount; }

 private:
  void Drop();

  // The pool comes from aligned_alloc, so it goes back through free.
  struct TFreePool {
    void operator()(double* Memory) const { std::free(Memory); }
  };

  std::unique_ptr<double[], TFreePool> Pool;  // Slots columns, allocated once and left untouched until used
  std::array<int16_t, CellRange * CellRange> SlotOfCell{};  // -1: not kept
  std::array<int16_t, Slots> CellOfSlot{};                  // -1: free
  std::array<uint64_t, Slots> LastUse{};
  uint64_t Clock = 0;
  uint64_t FillCount = 0;

  // The voters the columns belong to: their number and their pixels, zero past the last voter, for
  // as many voters as Voters can hold.
  int32_t AdoptedCount = -1;
  std::unique_ptr<double[]> VoterX;
  std::unique_ptr<double[]> VoterY;
};

}  // namespace quorvane
