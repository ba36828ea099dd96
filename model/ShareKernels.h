// The inner loops of the count and the trial count, over stretches of voters whose squared utilities
// are already laid out as columns (one column per cell, one entry per voter). Several voters are
// computed side by side as the lanes of a vector, but each voter's UtilitySum is still summed over
// the parties in index order, and each total takes the voters' shares one after another in voter
// order, so the results are those of the plain one-voter-at-a-time loops, bit for bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ModelState.h"
#include "SimdPath.h"
#include "TrialCells.h"

namespace quorvane {

// The most voters any kernel reads past the end of a stretch: columns must stay readable up to the
// stretch length rounded up to a multiple of this.
inline constexpr int KernelLanes = 8;

constexpr int RoundUpToLanes(int Count) { return (Count + KernelLanes - 1) / KernelLanes * KernelLanes; }

// Squared utility of each voter for a party on cell (Column, Row): (1 / (1 + d^2))^2 with d^2 the
// exact integer squared distance to the cell's point. X and Y hold the voters' pixels (exact
// integers) and are read, and Out written, up to RoundUpToLanes(Count) entries.
void FillSquaredUtilities(TSimdPath Path, const double* X, const double* Y, int Count, int32_t Column, int32_t Row,
                          double* Out);

// The columns of one trial count stretch: the parties ahead of the mover and behind it, each in
// index order, and the mover on each trial cell.
struct TTrialColumns {
  const double* Before[MaxParties] = {};
  int BeforeCount = 0;
  const double* After[MaxParties] = {};
  int AfterCount = 0;
  const double* Own[MaxTrials] = {};
  int OwnCount = 0;
};

// Adds the mover's share of each of Count voters to Totals[k], trial cell by trial cell.
void AccumulateTrialShares(TSimdPath Path, const TTrialColumns& Columns, int Count, double* Totals);

// Adds each party's popularity-weighted share of each of Count voters to Totals[i], for the parties
// 0 .. PartyCount - 1 of Columns and Popularity.
void AccumulateCountShares(TSimdPath Path, const double* const* Columns, const double* Popularity, int PartyCount,
                           int Count, double* Totals);

// An aggregator's centroid sums over Count voters, the mover on its own cell (Columns.Own[0], one
// trial cell) and every other party on its cell: each voter's share w of the mover, formed exactly as
// a trial count forms it, added in voter order as Sums[0] += w, Sums[1] += w * x, Sums[2] += w * y,
// with x and y the voters' pixels (X and Y, read up to RoundUpToLanes(Count) entries).
void AccumulateCentroidShares(TSimdPath Path, const TTrialColumns& Columns, const double* X, const double* Y,
                              int Count, double* Sums);

// The per-voter values behind the three kernels above, for a question shared among threads
// (OrderedBlocks.h): rather than adding voter j's value of quantity q (a trial cell, a party, or the
// centroid's w, w x and w y) to a total, each writes it to Values[q * Stride + j], for j up to
// RoundUpToLanes(Count) (the entries past Count hold nothing of use). Stride must be at least that.
void TrialShareValues(TSimdPath Path, const TTrialColumns& Columns, int Count, double* Values, std::size_t Stride);
void CountShareValues(TSimdPath Path, const double* const* Columns, const double* Popularity, int PartyCount,
                      int Count, double* Values, std::size_t Stride);
void CentroidShareValues(TSimdPath Path, const TTrialColumns& Columns, const double* X, const double* Y, int Count,
                         double* Values, std::size_t Stride);

// Adds Values[q * Stride + j] to Totals[q] for j = 0 .. Count - 1 in order, q = 0 .. Quantities - 1
// (at most max(MaxParties, MaxTrials)): the additions the Accumulate kernels make, in their order, so
// values written by the kernels above and added here give their totals bit for bit. Values are read
// up to RoundUpToLanes(Count) entries per quantity.
void AddValuesInOrder(TSimdPath Path, const double* Values, std::size_t Stride, int Quantities, int Count,
                      double* Totals);

}  // namespace quorvane
