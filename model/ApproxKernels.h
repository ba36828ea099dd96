// Approximate trial totals in single precision, with a rigorous bound of their error, for the
// pruning step of a turn: a move needs only to know which trial cell wins, and that is almost never
// close, so the engine first works out every trial cell's total cheaply (single precision: twice the
// lanes of the exact kernels, and columns of half the size) and counts exactly only the cells whose
// bound still lets them win. Nothing of a result is ever taken from these totals: they only rule
// cells out, and only when the bound says that the cell's exact total is strictly below another's.
//
// The kernels round as single precision does and sum in an order of their own, which their bound
// covers; they are compiled per instruction set like the exact kernels and picked by the same
// TSimdPath.
#pragma once

#include <cstdint>

#include "ModelState.h"
#include "SimdPath.h"
#include "TrialCells.h"

namespace quorvane {

// Entries per vector of the widest approximate kernel (16 single-precision lanes with AVX-512):
// single-precision columns are read up to the voters' number rounded up to a multiple of this.
inline constexpr int ApproxLanes = 16;

constexpr int RoundUpToApproxLanes(int Count) { return (Count + ApproxLanes - 1) / ApproxLanes * ApproxLanes; }

// Voters side by side in one vector of Path's approximate kernel: 1, 8 (AVX2) or 16 (AVX-512). Voter
// j goes to lane j mod that number.
int ApproxLanesOf(TSimdPath Path);

// Voters per lane whose single-precision shares are summed before the sum goes into a Double.
inline constexpr int ApproxBlock = 16;

// The bound below holds while every squared utility is a normal single-precision number well away
// from underflow: at most this far from the plane's origin, a voter's squared utility for any cell
// of columns and rows 0 .. 63 is above 2^-95 (see ApproxErrorBound). Voters further out switch
// pruning off for their population.
inline constexpr int32_t ApproxVoterReach = int32_t{1} << 23;

// The exact column of squared utilities for cell (Column, Row) (FillSquaredUtilities), each entry
// rounded to single precision. X and Y are read, and Out written, up to RoundUpToApproxLanes(Count)
// entries.
void FillApproxSquaredUtilities(TSimdPath Path, const double* X, const double* Y, int Count, int32_t Column,
                                int32_t Row, float* Out);

// The single-precision columns of one approximate trial count: every party other than the mover (in
// any order: their sum is approximate anyway), and the mover on each trial cell.
struct TApproxColumns {
  const float* Others[MaxParties] = {};
  int OtherCount = 0;
  const float* Own[MaxTrials] = {};
  int OwnCount = 0;
  // With columns of places rather than voters (TVoterPoints), each place's number of voters, by which
  // its share is multiplied; null for one voter each.
  const float* Weight = nullptr;
};

// Adds the approximate share of the mover of each of Count voters (or places, each share times its
// weight) to Totals[k], trial cell by trial cell.
void AccumulateApproxTrialShares(TSimdPath Path, const TApproxColumns& Columns, int Count, double* Totals);

// The relative error bound of the approximate totals: with PartyCount parties in play and VoterCount
// voters (summed voter by voter or place by place), every approximate trial total A made by AccumulateApproxTrialShares on Path (in one or
// several stretches of voters) lies within ApproxErrorBound(...) * A of the exact total that the
// exact kernels give for the same cell. The derivation is beside the definition.
double ApproxErrorBound(TSimdPath Path, int PartyCount, int32_t VoterCount);

}  // namespace quorvane
