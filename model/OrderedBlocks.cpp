// Blocks are claimed from one counter with a compare-and-swap that refuses a block whose slot is still
// waiting to be added, so the asking thread (the only one that frees slots) can never claim a block it
// would then have to wait for. A slot says which block it holds; the release store after a Compute
// and the acquire load before the Sum hand its values over, and the same pair on Summed hands the
// slot back. Waits are short spins, then yields: the machine may have fewer cores than threads.
#include "OrderedBlocks.h"

#include <atomic>
#include <algorithm>
#include <memory>
#include <thread>

namespace quorvane {

namespace {

void Pause(int& Spins) {
  if (++Spins < 256) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  } else {
    std::this_thread::yield();
  }
}

struct TRing {
  int Blocks = 0;
  int Slots = 0;  // with Sum: blocks in flight at most; without: every block
  std::size_t SlotDoubles = 0;
  double* Memory = nullptr;
  std::atomic<int> Next{0};    // the next block to claim
  std::atomic<int> Summed{0};  // blocks added so far
  std::unique_ptr<std::atomic<int>[]> Holds;  // per slot, the block whose values it holds (-1: none)

  double* Slot(int b) const { return Memory + static_cast<std::size_t>(b % Slots) * SlotDoubles; }

  // The next block, if there is one and its slot is free. Full: a block is left but must wait.
  bool Claim(int& Block, bool& Full) {
    int b = Next.load(std::memory_order_relaxed);
    for (;;) {
      Full = false;
      if (b >= Blocks) return false;
      if (b >= Summed.load(std::memory_order_acquire) + Slots) {
        Full = true;
        return false;
      }
      if (Next.compare_exchange_weak(b, b + 1, std::memory_order_relaxed)) {
        Block = b;
        return true;
      }
    }
  }
};

}  // namespace

void RunOrderedBlocks(TWorkCrew* Crew, int MaxHelpers, int Blocks, std::size_t SlotDoubles, std::vector<double>& Ring,
                      const std::function<void(int, double*)>& Compute,
                      const std::function<void(int, const double*)>& Sum) {
  if (Blocks <= 0) return;
  const bool Ordered = static_cast<bool>(Sum);
  if (Crew == nullptr || MaxHelpers <= 0 || Blocks == 1 || Crew->IdleHelpers() == 0) {
    if (Ring.size() < SlotDoubles) Ring.resize(SlotDoubles);
    for (int b = 0; b < Blocks; ++b) {
      Compute(b, Ring.data());
      if (Ordered) Sum(b, Ring.data());
    }
    return;
  }

  // The ring is sized for the helpers idle now (a sweep's crew may allow hundreds): more that join
  // later only wait more often for a free slot.
  const int Joining = std::min(MaxHelpers, std::max(1, Crew->IdleHelpers()));
  TRing State;
  State.Blocks = Blocks;
  State.Slots = Ordered ? std::min(Blocks, 2 * (Joining + 1) + 2) : Blocks;
  State.SlotDoubles = Ordered ? SlotDoubles : 0;
  if (Ordered && Ring.size() < State.SlotDoubles * static_cast<std::size_t>(State.Slots))
    Ring.resize(State.SlotDoubles * static_cast<std::size_t>(State.Slots));
  State.Memory = Ring.data();
  State.Holds = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(State.Slots));
  for (int s = 0; s < State.Slots; ++s) State.Holds[s].store(-1, std::memory_order_relaxed);
  if (!Ordered) State.Summed.store(Blocks, std::memory_order_relaxed);

  const auto Work = [&](int b) {
    Compute(b, State.Slot(b));
    State.Holds[b % State.Slots].store(b, std::memory_order_release);
  };
  const std::function<void()> Helper = [&] {
    int Spins = 0;
    for (;;) {
      int b = 0;
      bool Full = false;
      if (State.Claim(b, Full)) {
        Work(b);
        Spins = 0;
      } else if (Full) {
        Pause(Spins);
      } else {
        return;
      }
    }
  };
  const std::function<void()> Asker = [&] {
    if (!Ordered) return Helper();
    int Spins = 0;
    for (int s = 0; s < Blocks;) {
      if (State.Holds[s % State.Slots].load(std::memory_order_acquire) == s) {
        Sum(s, State.Slot(s));
        ++s;
        State.Summed.store(s, std::memory_order_release);
        Spins = 0;
        continue;
      }
      int b = 0;
      bool Full = false;
      if (State.Claim(b, Full)) {
        Work(b);
        Spins = 0;
      } else {
        Pause(Spins);
      }
    }
  };
  Crew->Run(MaxHelpers, Asker, Helper);
}

}  // namespace quorvane
