// Blocks are claimed from one counter with a compare-and-swap that refuses a block whose slot is still
// waiting to be added, so the ring never holds more blocks than it has slots. Each thread adds the
// block it has just worked out, when its turn comes: the release store of Summed after a Sum and the
// acquire load before the next hand the running totals from thread to thread, and a block's values
// never leave the cache of the core that wrote them. Waits are short spins, then yields: the machine
// may have fewer cores than threads.
#include "OrderedBlocks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace quorvane {

namespace {

struct TRing {
  int Blocks = 0;
  int Slots = 0;  // with Sum: blocks in flight at most; without: every block
  int Threads = 1;  // taking part at most, for the size of a batch
  bool Batches = false;  // claims may take several blocks (no pass in order while they are worked out)
  std::size_t SlotDoubles = 0;
  double* Memory = nullptr;
  // The counters change at every claim and every addition; each has its cache line, so that a claim
  // does not take from the other threads the line they read the slots' place from.
  alignas(64) std::atomic<int> Next{0};    // the next block to claim
  alignas(64) std::atomic<int> Summed{0};  // blocks added so far

  double* Slot(int b) const { return Memory + static_cast<std::size_t>(b % Slots) * SlotDoubles; }

  // The next blocks, Block .. Block + Count - 1, if there are any and their slots are free. Full: a
  // block is left but must wait. A claim moves the counter's cache line from the core that claimed
  // last (half a microsecond between the cores of the virtual machine measured), so where blocks need
  // no turn, a claim takes a share of what is left: half of it divided among the threads, as guided
  // scheduling does, down to single blocks at the end, which keeps the threads' finishing times close.
  bool Claim(int& Block, int& Count, bool& Full) {
    int b = Next.load(std::memory_order_relaxed);
    for (;;) {
      Full = false;
      if (b >= Blocks) return false;
      if (b >= Summed.load(std::memory_order_acquire) + Slots) {
        Full = true;
        return false;
      }
      const int Take = Batches ? std::max(1, (Blocks - b) / (2 * Threads)) : 1;
      if (Next.compare_exchange_weak(b, b + Take, std::memory_order_relaxed)) {
        Block = b;
        Count = Take;
        return true;
      }
    }
  }
};

}  // namespace

void RunOrderedBlocks(TWorkCrew* Crew, int MaxHelpers, int Blocks, std::size_t SlotDoubles, THugeVector<double>& Ring,
                      const std::function<void(int, double*)>& Compute,
                      const std::function<void(int, const double*)>& Sum, TBlockSums Sums) {
  if (Blocks <= 0) return;
  const bool AtEnd = Sums == TBlockSums::AtEnd && static_cast<bool>(Sum);
  const bool Ordered = static_cast<bool>(Sum) && !AtEnd;
  if (Crew == nullptr || MaxHelpers <= 0 || Blocks == 1 || Crew->IdleHelpers() == 0) {
    if (Ring.size() < SlotDoubles) Ring.resize(SlotDoubles);
    for (int b = 0; b < Blocks; ++b) {
      Compute(b, Ring.data());
      if (Ordered || AtEnd) Sum(b, Ring.data());  // in block order either way, as the shared paths
    }
    return;
  }

  // The ring is sized for the helpers idle now (a sweep's crew may allow hundreds): more that join
  // later only wait more often for a free slot.
  const int Joining = std::min(MaxHelpers, std::max(1, Crew->IdleHelpers()));
  TRing State;
  State.Blocks = Blocks;
  State.Threads = Joining + 1;
  State.Batches = !Ordered;
  State.Slots = Ordered ? std::min(Blocks, 2 * (Joining + 1) + 2) : Blocks;
  const bool Kept = Ordered || AtEnd;
  // Each slot starts on a 128-byte boundary and fills whole such pairs of cache lines: the slots of
  // a question's blocks are small (a turn's nine totals are 72 bytes), and two threads adding into
  // neighbouring slots that share a line would pass it back and forth at every write (measured: each
  // block of a shared turn took two to three times as long as alone).
  constexpr std::size_t LineBytes = 128, LineDoubles = LineBytes / sizeof(double);
  State.SlotDoubles = Kept ? (SlotDoubles + LineDoubles - 1) / LineDoubles * LineDoubles : 0;
  const std::size_t RingDoubles = State.SlotDoubles * static_cast<std::size_t>(State.Slots) + LineDoubles;
  if (Kept && Ring.size() < RingDoubles) Ring.resize(RingDoubles);
  State.Memory = Ring.data();
  if (Kept) {
    const auto Address = reinterpret_cast<std::uintptr_t>(State.Memory);
    State.Memory += (LineBytes - Address % LineBytes) % LineBytes / sizeof(double);
  }
  if (!Ordered) State.Summed.store(Blocks, std::memory_order_relaxed);

  // Every thread, the asking one and the helpers alike: claim a block, work it out, and with an
  // ordered pass wait for the block before it to be added, then add it. A thread holds at most one
  // block that waits, and the thread holding the next block to add never waits on a claim, so the
  // blocks keep moving whichever threads take part.
  const std::function<void()> Worker = [&] {
    int Spins = 0;
    for (;;) {
      int b = 0, Count = 1;
      bool Full = false;
      if (!State.Claim(b, Count, Full)) {
        if (!Full) return;
        TWorkCrew::Pause(Spins);
        continue;
      }
      Spins = 0;
      if (!Ordered) {
        for (int Last = b + Count; b < Last; ++b) Compute(b, State.Slot(b));
        continue;
      }
      Compute(b, State.Slot(b));
      while (State.Summed.load(std::memory_order_acquire) != b) TWorkCrew::Pause(Spins);
      Spins = 0;
      Sum(b, State.Slot(b));
      State.Summed.store(b + 1, std::memory_order_release);
    }
  };
  Crew->Run(MaxHelpers, Worker, Worker);
  if (AtEnd)
    for (int b = 0; b < Blocks; ++b) Sum(b, State.Slot(b));
}

}  // namespace quorvane
