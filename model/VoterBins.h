// The voters sorted into square blocks of the plane, so that a nearest-party turn reads only the
// voters it can win. Under nearest-party voting a voter gives the mover anything only if some trial
// point is at most as far from it as the nearest other party; a block whose nearest possible trial
// point is farther than the farthest possible nearest other party holds no such voter, and its
// voters would only add +0.0 to every total. Leaving them out therefore changes no bit of any total,
// as long as the voters read are still taken in voter order: each block lists its voters in order,
// and the blocks kept are merged back into voter order before the kernels run.
//
// The bounds use each block's own extent (the least and greatest pixel of its voters), so voters
// outside the plane, which fall into the edge blocks, are bounded as tightly as any other.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "HugePageAllocator.h"
#include "ModelState.h"
#include "NearestKernels.h"

namespace quorvane {

class TVoterBins {
 public:
  static constexpr int Side = 25;        // blocks per row and per column
  static constexpr int BlockPixels = 16;  // pixels of the plane per block side

  // Sorts voters 1 .. VoterCount of State, which must lie within NearestVoterReach.
  void Build(const TModelState& State);

  // Appends to Voters, in ascending order, the voters (from 0) of every block that may hold a voter
  // that a mover on one of Trials would win or tie, the other parties standing on Others (at least
  // one). Every voter left out gives the mover nothing on every trial point.
  void MaybeWon(const TNearestPoints& Others, const TNearestPoints& Trials, THugeVector<int32_t>& Voters);

 private:
  int32_t VoterCount = 0;
  THugeVector<int32_t> Members;  // voters by block, ascending within each block
  std::array<int32_t, Side * Side + 1> First{};
  std::array<double, Side * Side> MinX{}, MaxX{}, MinY{}, MaxY{};
  std::vector<int> Occupied;    // the blocks that hold a voter
  THugeVector<uint64_t> Marked;  // one bit per voter, for merging blocks back into voter order
  THugeVector<int32_t> BlockOfVoter;  // scratch of Build, kept so a new population reuses its pages
};

}  // namespace quorvane
