// One question over many voters on several threads, with every total summed exactly as one thread
// sums it. Floating-point addition is not associative, so partial totals per thread would change the
// bits; instead the voters are cut into fixed blocks, any thread works out a block's per-voter values
// into a slot of a small ring and then, when the block before it has been added, adds its own block
// to the running totals, so the totals pass from thread to thread in voter order while the values
// stay where they were made. Every total then takes the same additions in the same order as the
// single-threaded kernels, whatever the number of threads, whoever computed which block and however
// the blocks were cut.
//
// Why the adding moves with the blocks: a block's values are 8 bytes per voter and quantity, and
// reading them from another core's cache cost about as much as working them out (measured: a block of
// 4,096 voters' 10 values written on one core and read on the other took 83 us, against 27 us to work
// it out), while the running totals are a few dozen bytes a block.
//
// A block may be computed only once its slot's previous block has been added, so the ring bounds the
// memory (a few blocks per thread).
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "HugePageAllocator.h"
#include "WorkCrew.h"

namespace quorvane {

// Calls Compute(b, Slot) once for every block b = 0 .. Blocks - 1, on the calling thread or on up to
// MaxHelpers helpers of Crew, each into a slot of SlotDoubles Doubles from Ring (grown as needed),
// and Sum(b, Slot) for b = 0, 1, 2, ... in that order, on the thread that computed block b, each after
// block b's Compute and block b - 1's Sum have finished (Sum calls never overlap, and what one writes
// the next sees) and before the slot is given to another block. Without Sum, the blocks are
// simply shared out and no slot is kept. With no Crew, or no helper to spare, the calling thread does
// it all in block order.
//
// With Sums = AtEnd every block keeps a slot of its own (Blocks slots), and the calling thread makes
// the Sum calls, in block order, once every block is worked out: the same additions in the same
// order, for a question whose blocks' values are a few totals each (a turn's approximate totals),
// where a thread that has worked out its block need not wait for a slower thread's block before it.
enum class TBlockSums { WhenReady, AtEnd };

void RunOrderedBlocks(TWorkCrew* Crew, int MaxHelpers, int Blocks, std::size_t SlotDoubles, THugeVector<double>& Ring,
                      const std::function<void(int, double*)>& Compute,
                      const std::function<void(int, const double*)>& Sum,
                      TBlockSums Sums = TBlockSums::WhenReady);

}  // namespace quorvane
