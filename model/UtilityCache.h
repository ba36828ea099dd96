// A voter's squared utility for a party on a cell depends only on the voter and the cell, and the
// parties of a run keep to a few hundred cells near the crowd. So the engine keeps, per cell, the
// column of every voter's squared utility and reuses it across turns and rounds: a trial count then
// divides only once per voter and trial cell, for the share. The pool of columns is sized from a
// byte budget: as many columns as the budget holds at the voters' number, at most Slots. Memory is
// the dear part at large electorates (a fresh page costs about ten times the arithmetic that fills
// it; PagePool.h), so the pool is used from its start and grows only when it has shown itself too
// small: a cell asked for the first time takes the least recently used column, and the pool gains a
// fresh slot only for every GrowthRefills columns worked out again after they were given away. The
// pages already touched are kept across runs and populations and used first, so the resident memory
// follows the columns a run really keeps going back to, never the budget. A budget
// too small for the columns of one count switches the cache off: the engine then works the columns
// out stretch by stretch, with the same results.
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
#include <functional>

#include "ModelState.h"
#include "PagePool.h"
#include "SimdPath.h"
#include "TrialCells.h"
#include "VoterPoints.h"

namespace quorvane {

// The default budget of one engine's cache: 1024 MB, which keeps a run of 1,000,000 voters under
// 1.5 GB and holds all Slots columns for up to about 400,000 voters.
inline constexpr std::size_t DefaultCacheBytes = std::size_t{1024} << 20;

// Shares out the working out of a column among threads: calls Part(From, To) for consecutive ranges
// that cover voters 0 .. Count - 1, each From a multiple of Unit, perhaps several at once, and returns
// when every range is done. A column's entries depend on nothing but their own voter, so any split
// fills the same bits.
using TColumnSplit =
    std::function<void(int32_t Count, int32_t Unit, const std::function<void(int32_t From, int32_t To)>& Part)>;

template <class T>
class TUtilityColumns {
 public:
  // Entries per vector of the widest kernel that reads the columns: a column's length is a multiple.
  static constexpr int Lanes = 64 / static_cast<int>(sizeof(T));

  // Columns kept at once at most: 25.6 MB with the window's 10,000 voters.
  static constexpr int Slots = 320;
  // The fewest columns the cache works with: those of one count, and one to spare.
  static constexpr int LeastSlots = MaxParties + MaxTrials + 1;
  // Columns worked out again (their cell was kept before and given away) per fresh slot. Faulting a
  // fresh column's pages in cost as much as working out about 20 columns on the machine measured (a
  // virtual machine; less on bare metal): the pool pays some refills before it buys a slot, whose
  // pages then serve every later run. The count carries over to new voters, so a sweep grows it.
  static constexpr int GrowthRefills = 8;
  // Cells whose column and row both lie in 0 .. CellRange - 1 can be kept; every cell of the grid can.
  static constexpr int CellRange = 64;

  TUtilityColumns() { Drop(); }

  // Binds the cache to the voters of State, whose numbers in play must hold (CheckNumbersInPlay),
  // with a pool of at most BudgetBytes. Returns true when they are not the voters it was bound to
  // (another population, another number of voters, the first binding) or the budget changed; it then
  // holds no column.
  bool Adopt(const TModelState& State, std::size_t BudgetBytes = DefaultCacheBytes);
  // The same for the places Points lists in place of the voters (TVoterPoints): each column entry is
  // then a place's squared utility.
  bool Adopt(const TVoterPoints& Points, std::size_t BudgetBytes);

  // Whether the budget holds the columns of a count at the adopted voters' number.
  bool Usable() const { return SlotsInUse >= LeastSlots; }

  static bool Keepable(int32_t Column, int32_t Row) {
    return Column >= 0 && Column < CellRange && Row >= 0 && Row < CellRange;
  }

  // The column of cell (Column, Row) for the adopted voters, worked out on first use. The cache must
  // be Usable and the cell Keepable. A column stays valid until SlotsInUse other cells have been asked
  // for, or the next Adopt. With Split, a column worked out is shared out by it.
  const T* Column(TSimdPath Path, int32_t Column, int32_t Row, const TColumnSplit* Split = nullptr);

  // The same column for a caller that works it out itself, in ranges on several threads, just before
  // reading each range: a column already kept is returned with Fresh false; otherwise the cell is
  // given its slot (its pages to be faulted in by the threads that write them) and Fresh is true, and
  // the caller must call FillRange over the whole column (the adopted voters or places) before
  // anything reads it.
  T* ColumnToFill(int32_t Column, int32_t Row, bool& Fresh);
  // Works out entries From .. To - 1 of the column of cell (Column, Row) into Out, the column's
  // start: From a multiple of Lanes, To the next range's From or the adopted number, where the
  // padding up to the column's length is written too. Safe on several threads at once for ranges
  // that do not overlap.
  void FillRange(TSimdPath Path, int32_t Column, int32_t Row, T* Out, int32_t From, int32_t To) const;

  // The adopted voters' pixels, zero from their number up to the columns' length (a whole number of
  // the widest vectors).
  const double* VoterXs() const { return static_cast<const double*>(VoterX.Data()); }
  const double* VoterYs() const { return static_cast<const double*>(VoterY.Data()); }

  // Columns worked out since construction.
  uint64_t Fills() const { return FillCount; }
  // Columns the pool may hold at the adopted voters' number and budget.
  int SlotCount() const { return SlotsInUse; }
  // Columns whose pages have been touched: the slots the pool uses at the adopted voters' number.
  int TouchedSlots() const;
  // Bytes of the pool's pages touched since it was mapped (they stay resident).
  std::size_t TouchedBytes() const { return Pages.TouchedBytes(); }

 private:
  void Drop();
  // Binds to Count points, the j-th at (XOf(j), YOf(j)), as Adopt says.
  template <class TXOf, class TYOf>
  bool AdoptPoints(int32_t Count, const TXOf& XOf, const TYOf& YOf, std::size_t BudgetBytes);
  // The slot for cell Cell: a free touched one, a fresh one while the pool is too small, or the
  // least recently used one. A fresh slot's pages are faulted in here unless Shared: its fill is
  // then shared among threads, which fault them in as they write.
  int TakeSlot(int Cell, bool Shared);
  // The slot of cell Cell's column, taken (TakeSlot) when the cell has none: Fresh then says that it
  // must be worked out.
  T* TakeColumn(int32_t Column, int32_t Row, bool& Fresh, bool Shared);
  T* Slot(int s) const { return static_cast<T*>(Pages.Data()) + static_cast<std::size_t>(s) * ColumnLength; }

  TPagePool Pages;  // SlotsInUse columns, touched from the start as the pool grows
  std::size_t ColumnLength = 0;  // the adopted voters, rounded up to whole vectors
  int SlotsInUse = 0;
  std::array<int16_t, CellRange * CellRange> SlotOfCell{};  // -1: not kept
  std::array<int16_t, Slots> CellOfSlot{};                  // -1: free
  std::array<uint64_t, Slots> LastUse{};
  std::array<bool, CellRange * CellRange> Seen{};  // cells kept since the binding, evicted or not
  int RefillsOwed = 0;  // columns worked out again since the pool last grew, over every binding
  uint64_t Clock = 0;
  uint64_t FillCount = 0;

  // The voters the columns belong to: their number and their pixels, zero up to ColumnLength.
  int32_t AdoptedCount = -1;
  std::size_t AdoptedBudget = 0;
  TPagePool VoterX;
  TPagePool VoterY;
};

extern template class TUtilityColumns<double>;
extern template class TUtilityColumns<float>;

// The exact columns, and the single-precision ones of the approximate trial totals.
using TUtilityCache = TUtilityColumns<double>;
using TApproxUtilityCache = TUtilityColumns<float>;

}  // namespace quorvane
