// Eviction scans the slots for the oldest use. That happens at most once per new cell, a few hundred
// times in a run, and is cheap next to working out the column; in exchange the columns handed out
// within one count (at most MaxParties + MaxTrials of them, all younger than every other slot) can
// never evict one another, as long as the pool has more slots than that (LeastSlots).
//
// The pool is asked to live on huge pages where the system offers them: a run touches some twenty
// megabytes of it for the first time, and thousands of small page faults would cost more than the
// columns themselves. It is only advice; with small pages the results are the same. The pool is
// allocated at the first binding that needs it and kept while it is large enough.
#include "UtilityCache.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "ApproxKernels.h"
#include "ShareKernels.h"
#include "VoterColumns.h"

namespace quorvane {

namespace {

static_assert(KernelLanes * sizeof(double) == 64, "a column of whole vectors is a run of whole cache lines");
static_assert(TUtilityCache::Lanes == KernelLanes && TApproxUtilityCache::Lanes == ApproxLanes);
static_assert(TUtilityCache::LeastSlots <= TUtilityCache::Slots);

constexpr std::size_t HugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t Bytes, std::size_t Unit) { return (Bytes + Unit - 1) / Unit * Unit; }

template <class TPointer>
TPointer Allocate(std::size_t Bytes, std::size_t Alignment) {
  auto* Memory = static_cast<typename TPointer::element_type*>(
      std::aligned_alloc(Alignment, RoundUp(std::max<std::size_t>(Bytes, 1), Alignment)));
  if (Memory == nullptr) throw std::bad_alloc();
  return TPointer(Memory);
}

}  // namespace

template <class T>
void TUtilityColumns<T>::Drop() {
  SlotOfCell.fill(-1);
  CellOfSlot.fill(-1);
  LastUse.fill(0);
  Clock = 0;
}

template <class T>
bool TUtilityColumns<T>::Adopt(const TModelState& State, std::size_t BudgetBytes) {
  const int32_t Count = State.VoterCount;
  bool Same = Count == AdoptedCount && BudgetBytes == AdoptedBudget;
  for (int32_t j = 0; Same && j < Count; ++j)
    Same = VoterX[j] == State.Voters[j + 1].X && VoterY[j] == State.Voters[j + 1].Y;
  if (Same) return false;

  const std::size_t Length = static_cast<std::size_t>((Count + Lanes - 1) / Lanes * Lanes);
  if (Length != ColumnLength || !VoterX) {
    VoterX = Allocate<TDoubles>(Length * sizeof(double), 64);
    VoterY = Allocate<TDoubles>(Length * sizeof(double), 64);
  }
  ColumnLength = Length;
  AdoptedCount = Count;
  AdoptedBudget = BudgetBytes;
  for (std::size_t j = 0; j < Length; ++j) {
    const bool InPlay = j < static_cast<std::size_t>(Count);
    VoterX[j] = InPlay ? State.Voters[static_cast<int32_t>(j) + 1].X : 0;
    VoterY[j] = InPlay ? State.Voters[static_cast<int32_t>(j) + 1].Y : 0;
  }

  const std::size_t ColumnBytes = std::max<std::size_t>(Length * sizeof(T), 1);
  SlotsInUse = static_cast<int>(std::min<std::size_t>(Slots, BudgetBytes / ColumnBytes));
  if (!Usable()) SlotsInUse = 0;
  const std::size_t Needed = Length * SlotsInUse * sizeof(T);
  if (Needed > PoolBytes) {
    Pool.reset();
    PoolBytes = RoundUp(Needed, HugePage);
    Pool = Allocate<decltype(Pool)>(PoolBytes, HugePage);
#ifdef MADV_HUGEPAGE
    madvise(Pool.get(), PoolBytes, MADV_HUGEPAGE);
#endif
  }
  Drop();
  return true;
}

template <class T>
const T* TUtilityColumns<T>::Column(TSimdPath Path, int32_t Column, int32_t Row) {
  const int Cell = Column * CellRange + Row;
  int Slot = SlotOfCell[Cell];
  if (Slot < 0) {
    Slot = static_cast<int>(std::min_element(LastUse.begin(), LastUse.begin() + SlotsInUse) - LastUse.begin());
    if (CellOfSlot[Slot] >= 0) SlotOfCell[CellOfSlot[Slot]] = -1;
    CellOfSlot[Slot] = static_cast<int16_t>(Cell);
    SlotOfCell[Cell] = static_cast<int16_t>(Slot);
    FillColumn(Path, VoterX.get(), VoterY.get(), AdoptedCount, Column, Row, Pool.get() + Slot * ColumnLength);
    ++FillCount;
  }
  LastUse[Slot] = ++Clock;
  return Pool.get() + Slot * ColumnLength;
}

template class TUtilityColumns<double>;
template class TUtilityColumns<float>;

}  // namespace quorvane
