// The places where voters stand, each once, with how many voters stand there. A voter's squared
// utility for a cell depends only on where the voter stands, and large electorates crowd onto the
// plane's pixels: a million voters drawn on the 400 x 400 plane stand on about 75,000 distinct pixels,
// a hundred thousand on about 38,000. The approximate trial totals of the pruning step may be summed
// in any order (their bound covers it), so they are summed over these places, each share multiplied by
// its place's number of voters: a turn then reads columns of the distinct places rather than of every
// voter. The exact results never use this: they are summed voter by voter, in voter order.
//
// Places are listed only when that saves enough (at most seven eighths of the voters); otherwise the
// list is the voters themselves, one each, and Weights() is empty so that the kernels skip the
// product.
#pragma once

#include <cstdint>
#include <vector>

#include "HugePageAllocator.h"
#include "ModelState.h"

namespace quorvane {

class TVoterPoints {
 public:
  // Lists the places of State's voters in play. Their order is fixed by the voters alone (by row,
  // then column, where places are listed; voter order otherwise).
  void Build(const TModelState& State);

  // Places listed, or voters when the list is the voters themselves.
  int32_t Count() const { return PointCount; }
  // The places' pixels and voters, zero from Count() up to a whole number of the widest approximate
  // vectors (a weight of zero adds nothing).
  const double* Xs() const { return X.data(); }
  const double* Ys() const { return Y.data(); }
  // The number of voters on each place, as an exact single-precision value; null when the list is
  // the voters themselves.
  const float* Weights() const { return Weight.empty() ? nullptr : Weight.data(); }
  // The largest |x| or |y| of any voter in play (0 without voters), from the voters' bounding box, in
  // 64 bits (|INT32_MIN| does not fit 32).
  int64_t Farthest() const { return FarthestPixel; }

 private:
  int32_t PointCount = 0;
  int64_t FarthestPixel = 0;
  THugeVector<double> X, Y;
  THugeVector<float> Weight;
  THugeVector<int32_t> Grid;   // scratch: voters per pixel of the voters' bounding box
  THugeVector<uint64_t> Keys;  // scratch: the voters' places as sortable keys, where the box is large
  THugeVector<TVoter> Places;   // scratch: the places listed, by row, then column
  THugeVector<int32_t> Voters;  // scratch: their voters
};

}  // namespace quorvane
