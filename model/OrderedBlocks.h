// One question over many voters on several threads, with every total summed exactly as one thread
// sums it. Floating-point addition is not associative, so partial totals per thread would change the
// bits; instead the voters are cut into fixed blocks, any thread works out a block's per-voter values
// into a slot of a small ring, and the thread that asked adds the slots to the totals one block after
// another, in voter order, while the others work ahead. Every total then takes the same additions in
// the same order as the single-threaded kernels, whatever the number of threads, whoever computed
// which block and however the blocks were cut.
//
// A block may be computed only once its slot's previous block has been added, so the ring bounds the
// memory (a few blocks per thread) and the threads never wait on each other for long: the asking
// thread, when the next block is not ready, computes one itself.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "WorkCrew.h"

namespace quorvane {

// Calls Compute(b, Slot) once for every block b = 0 .. Blocks - 1, on the calling thread or on up to
// MaxHelpers helpers of Crew, each into a slot of SlotDoubles Doubles from Ring (grown as needed),
// and Sum(b, Slot) on the calling thread for b = 0, 1, 2, ... in that order, each after block b's
// Compute has finished and before its slot is given to another block. Without Sum, the blocks are
// simply shared out and no slot is kept. With no Crew, or no helper to spare, the calling thread does
// it all in block order.
void RunOrderedBlocks(TWorkCrew* Crew, int MaxHelpers, int Blocks, std::size_t SlotDoubles, std::vector<double>& Ring,
                      const std::function<void(int, double*)>& Compute,
                      const std::function<void(int, const double*)>& Sum);

}  // namespace quorvane
