// A new cell looks for its slot by a scan over the touched slots: for a free one, and for the oldest
// use. That happens at most once per new cell, a few hundred times in a run, and is cheap next to
// working out the column; in exchange the columns handed out within one count (at most MaxParties +
// MaxTrials of them, all younger than every other slot) can never evict one another, as long as the
// pool has more touched slots than that, which it grows to before it evicts anything (LeastSlots).
//
// The pool and the voters' pixels live in page pools (PagePool.h) mapped at the first binding that
// needs them and kept while they are large enough, so a sweep's worker maps them once. Which slot a
// column takes, and whether it was evicted and worked out again, changes no bit of any result: a
// column is a pure function of the voters and its cell.
#include "UtilityCache.h"

#include <algorithm>

#include "ApproxKernels.h"
#include "ShareKernels.h"
#include "VoterColumns.h"

namespace quorvane {

namespace {

static_assert(KernelLanes * sizeof(double) == 64, "a column of whole vectors is a run of whole cache lines");
static_assert(TUtilityCache::Lanes == KernelLanes && TApproxUtilityCache::Lanes == ApproxLanes);
static_assert(TUtilityCache::LeastSlots <= TUtilityCache::Slots);

}  // namespace

template <class T>
void TUtilityColumns<T>::Drop() {
  SlotOfCell.fill(-1);
  CellOfSlot.fill(-1);
  LastUse.fill(0);
  Seen.fill(false);
  Clock = 0;
}

template <class T>
bool TUtilityColumns<T>::Adopt(const TModelState& State, std::size_t BudgetBytes) {
  return AdoptPoints(
      State.VoterCount, [&State](int32_t j) { return State.Voters[j + 1].X; },
      [&State](int32_t j) { return State.Voters[j + 1].Y; }, BudgetBytes);
}

template <class T>
bool TUtilityColumns<T>::Adopt(const TVoterPoints& Points, std::size_t BudgetBytes) {
  const double* PointX = Points.Xs();
  const double* PointY = Points.Ys();
  return AdoptPoints(
      Points.Count(), [PointX](int32_t j) { return PointX[j]; }, [PointY](int32_t j) { return PointY[j]; },
      BudgetBytes);
}

template <class T>
template <class TXOf, class TYOf>
bool TUtilityColumns<T>::AdoptPoints(int32_t Count, const TXOf& XOf, const TYOf& YOf, std::size_t BudgetBytes) {
  const double* X = VoterXs();
  const double* Y = VoterYs();
  bool Same = Count == AdoptedCount && BudgetBytes == AdoptedBudget;
  for (int32_t j = 0; Same && j < Count; ++j) Same = X[j] == XOf(j) && Y[j] == YOf(j);
  if (Same) return false;

  const std::size_t Length = static_cast<std::size_t>((Count + Lanes - 1) / Lanes * Lanes);
  VoterX.Reserve(Length * sizeof(double));
  VoterY.Reserve(Length * sizeof(double));
  VoterX.Touch(Length * sizeof(double));
  VoterY.Touch(Length * sizeof(double));
  auto* NewX = static_cast<double*>(VoterX.Data());
  auto* NewY = static_cast<double*>(VoterY.Data());
  ColumnLength = Length;
  AdoptedCount = Count;
  AdoptedBudget = BudgetBytes;
  for (std::size_t j = 0; j < Length; ++j) {
    const bool InPlay = j < static_cast<std::size_t>(Count);
    NewX[j] = InPlay ? XOf(static_cast<int32_t>(j)) : 0;
    NewY[j] = InPlay ? YOf(static_cast<int32_t>(j)) : 0;
  }

  const std::size_t ColumnBytes = std::max<std::size_t>(Length * sizeof(T), 1);
  SlotsInUse = static_cast<int>(std::min<std::size_t>(Slots, BudgetBytes / ColumnBytes));
  if (!Usable()) SlotsInUse = 0;
  if (SlotsInUse > 0) Pages.Reserve(Length * static_cast<std::size_t>(SlotsInUse) * sizeof(T));
  Drop();
  return true;
}

template <class T>
int TUtilityColumns<T>::TouchedSlots() const {
  const std::size_t ColumnBytes = ColumnLength * sizeof(T);
  if (ColumnBytes == 0) return 0;
  return static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(SlotsInUse), Pages.TouchedBytes() / ColumnBytes));
}

template <class T>
int TUtilityColumns<T>::TakeSlot(int Cell, bool Shared) {
  const int Touched = TouchedSlots();
  int Oldest = -1;
  for (int s = 0; s < Touched; ++s) {
    if (CellOfSlot[s] < 0) return s;
    if (Oldest < 0 || LastUse[s] < LastUse[Oldest]) Oldest = s;
  }
  if (Seen[Cell]) ++RefillsOwed;
  const bool Grow = Touched < SlotsInUse && (Touched < LeastSlots || RefillsOwed >= GrowthRefills);
  if (!Grow) return Oldest;
  RefillsOwed = 0;
  Pages.Touch((static_cast<std::size_t>(Touched) + 1) * ColumnLength * sizeof(T), !Shared);
  return Touched;
}

template <class T>
T* TUtilityColumns<T>::TakeColumn(int32_t Column, int32_t Row, bool& Fresh, bool Shared) {
  const int Cell = Column * CellRange + Row;
  int Slot = SlotOfCell[Cell];
  Fresh = Slot < 0;
  if (Fresh) {
    Slot = TakeSlot(Cell, Shared);
    Seen[Cell] = true;
    if (CellOfSlot[Slot] >= 0) SlotOfCell[CellOfSlot[Slot]] = -1;
    CellOfSlot[Slot] = static_cast<int16_t>(Cell);
    SlotOfCell[Cell] = static_cast<int16_t>(Slot);
    ++FillCount;
  }
  LastUse[Slot] = ++Clock;
  return this->Slot(Slot);
}

template <class T>
T* TUtilityColumns<T>::ColumnToFill(int32_t Column, int32_t Row, bool& Fresh) {
  return TakeColumn(Column, Row, Fresh, true);
}

template <class T>
void TUtilityColumns<T>::FillRange(TSimdPath Path, int32_t Column, int32_t Row, T* Out, int32_t From,
                                   int32_t To) const {
  FillColumn(Path, VoterXs() + From, VoterYs() + From, To - From, Column, Row, Out + From);
}

template <class T>
const T* TUtilityColumns<T>::Column(TSimdPath Path, int32_t Column, int32_t Row, const TColumnSplit* Split) {
  const bool Shared = Split && *Split;
  bool Fresh = false;
  T* Out = TakeColumn(Column, Row, Fresh, Shared);
  if (!Fresh) return Out;
  if (Shared) {
    // Ranges start on a whole vector of the widest kernel, so each fills exactly what the whole
    // column's fill would, and the last one the same padding.
    (*Split)(AdoptedCount, ApproxLanes, [&](int32_t From, int32_t To) { FillRange(Path, Column, Row, Out, From, To); });
  } else {
    FillRange(Path, Column, Row, Out, 0, AdoptedCount);
  }
  return Out;
}

template class TUtilityColumns<double>;
template class TUtilityColumns<float>;

}  // namespace quorvane
