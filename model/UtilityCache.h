// A voter's squared utility for a party on a cell depends only on the voter and the cell, and the
// parties of a run keep to a few hundred cells near the crowd. So the engine keeps, per cell, the
// column of every voter's squared utility and reuses it across turns and rounds: a trial count then
// divides only once per voter and trial cell, for the share. The pool of columns is sized from a
// byte budget: as many columns as the budget holds at the voters' number, at most Slots; the least
// recently used column gives way when a new cell is needed. Pages of slots never used are never
// touched, so the resident memory grows only with the cells really visited and never beyond the
// budget, however many voters there are. A budget too small for the columns of one count switches
// the cache off: the engine then works the columns out stretch by stretch, with the same results.
//
// The columns belong to one set of voters. Adopt compares the voters with the copy it took last time
// and drops every column on any difference, so a reset, or voters changed by hand, can never meet a
// stale column. The copy is kept as Doubles, one array per coordinate, which is the layout the
// kernels read, as long as the voters in play and no longer.
//
// The same pool serves two kinds of column: the exact squared utilities as Doubles, which every
// result is made from, and the same values rounded to single precision (half the memory), which only
// the approximate trial totals of the pruning step read (ApproxKernels.h). A single-precision column
// is worked out from the exact values, so each entry is the exact column's entry correctly rounded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ModelState.h"
#include "SimdPath.h"
#include "TrialCells.h"

namespace quorvane {

// The default budget of one engine's cache: 1024 MB, which keeps a run of 1,000,000 voters under
// 1.5 GB and holds all Slots columns for up to about 400,000 voters.
inline constexpr std::size_t DefaultCacheBytes = std::size_t{1024} << 20;

template <class T>
class TUtilityColumns {
 public:
  // Entries per vector of the widest kernel that reads the columns: a column's length is a multiple.
  static constexpr int Lanes = 64 / static_cast<int>(sizeof(T));

  // Columns kept at once at most: 25.6 MB with the window's 10,000 voters.
  static constexpr int Slots = 320;
  // The fewest columns the cache works with: those of one count, and one to spare.
  static constexpr int LeastSlots = MaxParties + MaxTrials + 1;
  // Cells whose column and row both lie in 0 .. CellRange - 1 can be kept; every cell of the grid can.
  static constexpr int CellRange = 64;

  TUtilityColumns() { Drop(); }

  // Binds the cache to the voters of State, whose numbers in play must hold (CheckNumbersInPlay),
  // with a pool of at most BudgetBytes. Returns true when they are not the voters it was bound to
  // (another population, another number of voters, the first binding) or the budget changed; it then
  // holds no column.
  bool Adopt(const TModelState& State, std::size_t BudgetBytes = DefaultCacheBytes);

  // Whether the budget holds the columns of a count at the adopted voters' number.
  bool Usable() const { return SlotsInUse >= LeastSlots; }

  static bool Keepable(int32_t Column, int32_t Row) {
    return Column >= 0 && Column < CellRange && Row >= 0 && Row < CellRange;
  }

  // The column of cell (Column, Row) for the adopted voters, worked out on first use. The cache must
  // be Usable and the cell Keepable. A column stays valid until SlotsInUse other cells have been asked
  // for, or the next Adopt.
  const T* Column(TSimdPath Path, int32_t Column, int32_t Row);

  // The adopted voters' pixels, zero from their number up to the columns' length (a whole number of
  // the widest vectors).
  const double* VoterXs() const { return VoterX.get(); }
  const double* VoterYs() const { return VoterY.get(); }

  // Columns worked out since construction.
  uint64_t Fills() const { return FillCount; }
  // Columns the pool holds at the adopted voters' number and budget.
  int SlotCount() const { return SlotsInUse; }

 private:
  void Drop();

  // Memory from aligned_alloc goes back through free.
  template <class E>
  struct TFree {
    void operator()(E* Memory) const { std::free(Memory); }
  };
  using TDoubles = std::unique_ptr<double[], TFree<double>>;

  std::unique_ptr<T[], TFree<T>> Pool;  // SlotsInUse columns, left untouched until used
  std::size_t PoolBytes = 0;
  std::size_t ColumnLength = 0;  // the adopted voters, rounded up to whole vectors
  int SlotsInUse = 0;
  std::array<int16_t, CellRange * CellRange> SlotOfCell{};  // -1: not kept
  std::array<int16_t, Slots> CellOfSlot{};                  // -1: free
  std::array<uint64_t, Slots> LastUse{};
  uint64_t Clock = 0;
  uint64_t FillCount = 0;

  // The voters the columns belong to: their number and their pixels, zero up to ColumnLength.
  int32_t AdoptedCount = -1;
  std::size_t AdoptedBudget = 0;
  TDoubles VoterX;
  TDoubles VoterY;
};

extern template class TUtilityColumns<double>;
extern template class TUtilityColumns<float>;

// The exact columns, and the single-precision ones of the approximate trial totals.
using TUtilityCache = TUtilityColumns<double>;
using TApproxUtilityCache = TUtilityColumns<float>;

}  // namespace quorvane
