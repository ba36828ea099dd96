// Eviction scans the slots for the oldest use. That happens at most once per new cell, a few hundred
// times in a run, and is cheap next to working out the column; in exchange the columns handed out
// within one count (at most MaxParties + MaxTrials of them, all younger than every other slot) can
// never evict one another.
//
// The pool is asked to live on huge pages where the system offers them: a run touches some twenty
// megabytes of it for the first time, and thousands of small page faults would cost more than the
// columns themselves. It is only advice; with small pages the results are the same.
#include "UtilityCache.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include "ShareKernels.h"

namespace quorvane {

namespace {

constexpr std::size_t ColumnLength = MaxVoters;  // a multiple of KernelLanes, and of 8 Doubles = 64 bytes
static_assert(ColumnLength % KernelLanes == 0);
static_assert(MaxParties + MaxTrials < TUtilityCache::Slots);

constexpr std::size_t PoolAlignment = std::size_t{2} << 20;
constexpr std::size_t PoolBytes =
    (ColumnLength * TUtilityCache::Slots * sizeof(double) + PoolAlignment - 1) / PoolAlignment * PoolAlignment;

}  // namespace

TUtilityCache::TUtilityCache()
    : Pool(static_cast<double*>(std::aligned_alloc(PoolAlignment, PoolBytes))),
      VoterX(std::make_unique<double[]>(MaxVoters)),
      VoterY(std::make_unique<double[]>(MaxVoters)) {
  if (Pool == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(Pool.get(), PoolBytes, MADV_HUGEPAGE);
#endif
  Drop();
}

void TUtilityCache::Drop() {
  SlotOfCell.fill(-1);
  CellOfSlot.fill(-1);
  LastUse.fill(0);
  Clock = 0;
}

bool TUtilityCache::Adopt(const TModelState& State) {
  const int32_t Count = State.VoterCount;
  bool Same = Count == AdoptedCount;
  for (int32_t j = 0; Same && j < Count; ++j)
    Same = VoterX[j] == State.Voters[j + 1].X && VoterY[j] == State.Voters[j + 1].Y;
  if (Same) return false;
  AdoptedCount = Count;
  for (int32_t j = 0; j < MaxVoters; ++j) {
    VoterX[j] = j < Count ? State.Voters[j + 1].X : 0;
    VoterY[j] = j < Count ? State.Voters[j + 1].Y : 0;
  }
  Drop();
  return true;
}

const double* TUtilityCache::Column(TSimdPath Path, int32_t Column, int32_t Row) {
  const int Cell = Column * CellRange + Row;
  int Slot = SlotOfCell[Cell];
  if (Slot < 0) {
    Slot = static_cast<int>(std::min_element(LastUse.begin(), LastUse.end()) - LastUse.begin());
    if (CellOfSlot[Slot] >= 0) SlotOfCell[CellOfSlot[Slot]] = -1;
    CellOfSlot[Slot] = static_cast<int16_t>(Cell);
    SlotOfCell[Cell] = static_cast<int16_t>(Slot);
    FillSquaredUtilities(Path, VoterX.get(), VoterY.get(), AdoptedCount, Column, Row, Pool.get() + Slot * ColumnLength);
    ++FillCount;
  }
  LastUse[Slot] = ++Clock;
  return Pool.get() + Slot * ColumnLength;
}

}  // namespace quorvane
