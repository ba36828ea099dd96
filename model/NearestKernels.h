// The inner loops of nearest-party voting: every voter's whole vote goes to the party whose point is
// nearest by squared distance, and k parties tied for nearest get 1/k each. Distances are exact
// integers, so the vote is decided by comparisons alone; the only fractions are 1/k for k = 1 .. 10,
// taken from a table, so the kernels divide nothing and cost less than the probabilistic ones.
//
// Several voters are computed side by side as the lanes of a vector, but each total still takes the
// voters' shares one after another in voter order (a voter that gives a party nothing adds +0.0,
// which changes no total), so the results are those of the plain one-voter-at-a-time loops, bit for
// bit. The voters' pixels come as Doubles: every squared distance is then an exact integer as long as
// the voters lie within NearestVoterReach of the origin; voters further out are counted by a plain
// loop in 64-bit integers, with the same results.
#pragma once

#include <cstdint>

#include "ModelState.h"
#include "SimdPath.h"
#include "TrialCells.h"

namespace quorvane {

// Within this many pixels of the origin a squared distance to any cell's point, formed in Doubles,
// is an exact integer (below 2^53).
inline constexpr int32_t NearestVoterReach = int32_t{1} << 25;

// Points of the plane in pixels, one per party or trial cell.
struct TNearestPoints {
  double X[MaxParties + MaxTrials] = {};
  double Y[MaxParties + MaxTrials] = {};
  int Count = 0;

  void Add(int32_t Column, int32_t Row) {
    X[Count] = PixelOfCell(Column);
    Y[Count] = PixelOfCell(Row);
    ++Count;
  }
};

// The voters' pixels as the kernels read them: Count voters, X and Y readable up to the count rounded
// up to a multiple of 8 (KernelLanes). Far: some voter lies beyond NearestVoterReach; then X and Y
// are not read and Voters is.
struct TNearestVoters {
  const double* X = nullptr;
  const double* Y = nullptr;
  int32_t Count = 0;
  bool Far = false;
  const TModelState* State = nullptr;  // voters 1 .. Count, for the far case
};

// Adds each party's nearest-party votes to Totals[i], for the parties 0 .. Parties.Count - 1.
void AccumulateNearestCount(TSimdPath Path, const TNearestVoters& Voters, const TNearestPoints& Parties,
                            double* Totals);

// The mover's nearest-party votes on each trial cell, the other parties standing on Others: adds
// them to Totals[k] for the trial cells k = 0 .. Trials.Count - 1.
void AccumulateNearestTrials(TSimdPath Path, const TNearestVoters& Voters, const TNearestPoints& Others,
                             const TNearestPoints& Trials, double* Totals);

// The sums of an aggregator's centroid under nearest-party voting: with the mover on Own and the
// others on Others, each voter's weight w (the mover's share of its vote), summed in voter order as
// Sums[0] += w, Sums[1] += w * x, Sums[2] += w * y.
void AccumulateNearestCentroid(TSimdPath Path, const TNearestVoters& Voters, const TNearestPoints& Others,
                               const TNearestPoints& Own, double* Sums);

// The voters' distances to their nearest party, for the research summaries: over voters in order,
// Sums[0] += sqrt(least squared distance to Parties), Sums[1] += that least squared distance. The
// square roots are taken voter by voter, as a plain loop takes them. Voters must not be Far: beyond
// NearestVoterReach the summaries' own loop (ResearchSummary.h) is the definition to use.
void AccumulateNearestDistances(TSimdPath Path, const TNearestVoters& Voters, const TNearestPoints& Parties,
                                double* Sums);

}  // namespace quorvane
