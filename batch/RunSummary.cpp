// Sums run in index order, like the model's own, so a summary is the same bits on every machine.
#include "RunSummary.h"

#include <cmath>

namespace quorvane {

// Computes vote shares, effective party number and eccentricity from the state without changing
// it. Parties and voters are counted from 1, so entry 0 of Share stays 0. Zero totals give 0
// instead of a division by zero.
TRunStats RunStatsOf(const TModelState& State) {
  TRunStats Stats;
  const int PartyCount = State.PartyCount;
  double Total = 0.0;
  for (int p = 1; p <= PartyCount; ++p) Total += State.Parties[p].Votes;
  double SumOfSquares = 0.0;
  for (int p = 1; p <= PartyCount; ++p) {
    Stats.Share[p] = Total > 0.0 ? State.Parties[p].Votes / Total : 0.0;
    SumOfSquares += Stats.Share[p] * Stats.Share[p];
  }
  // Shares of 0.5, 0.25 and 0.25 have squares summing to 0.375, giving about 2.67 parties.
  Stats.EffectiveParties = SumOfSquares > 0.0 ? 1.0 / SumOfSquares : 0.0;

  int64_t SumX = 0, SumY = 0;
  for (int i = 1; i <= State.VoterCount; ++i) {
    SumX += State.Voters[i].X;
    SumY += State.Voters[i].Y;
  }
  const double Voters = State.VoterCount > 0 ? State.VoterCount : 1;
  const double MeanX = static_cast<double>(SumX) / Voters;
  const double MeanY = static_cast<double>(SumY) / Voters;
  double Distance = 0.0;
  for (int p = 1; p <= PartyCount; ++p) {
    // Party positions are cells, so they are converted to pixels before being compared with the
    // voters' mean.
    const double dx = PixelOfCell(State.Parties[p].X) - MeanX;
    const double dy = PixelOfCell(State.Parties[p].Y) - MeanY;
    Distance += std::sqrt(dx * dx + dy * dy);
  }
  Stats.Eccentricity = PartyCount > 0 ? Distance / PartyCount : 0.0;
  return Stats;
}

}  // namespace quorvane
