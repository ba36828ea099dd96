// The squared distance is formed exactly as the count forms it (integer offsets, then a Double), so
// the nearest party here is the one the count weighs most; the square roots are taken only at the end.
#include "ResearchSummary.h"

#include <cmath>

namespace quorvane {

std::optional<TPlanePoint> VoterMeanPoint(const TModelState& State) {
  if (State.VoterCount <= 0) return std::nullopt;
  double SumX = 0.0;
  double SumY = 0.0;
  // Voters are stored from index 1. Those whose coordinates fall outside the grid count here too,
  // since the sums read the voters and not the cells' counts.
  for (int32_t i = 1; i <= State.VoterCount; ++i) {
    SumX += State.Voters[i].X;
    SumY += State.Voters[i].Y;
  }
  return TPlanePoint{SumX / State.VoterCount, SumY / State.VoterCount};
}

double Turnout(const TModelState& State, TVoteModel VoteModel) {
  if (VoteModel == TVoteModel::Nearest) return State.VoterCount;
  double Total = 0.0;
  for (int p = 1; p <= State.PartyCount; ++p) Total += State.Parties[p].Votes;
  return Total;
}

std::optional<TNearestDistances> NearestDistances(const TModelState& State) {
  if (State.VoterCount <= 0 || State.PartyCount == 0) return std::nullopt;
  double SumOfDistances = 0.0;
  double SumOfSquares = 0.0;
  for (int32_t i = 1; i <= State.VoterCount; ++i) {
    double Least = 0.0;
    for (int p = 1; p <= State.PartyCount; ++p) {
      const TParty& Party = State.Parties[State.Parties[p].Id];
      // The offsets are whole pixels; the cast below turns each product into a Double before it is
      // formed, so a far-off voter's square cannot overflow an int32_t.
      const int32_t dx = State.Voters[i].X - PixelOfCell(Party.X);
      const int32_t dy = State.Voters[i].Y - PixelOfCell(Party.Y);
      double d2 = 0.0;
      d2 = d2 + static_cast<double>(dx) * dx;
      d2 = d2 + static_cast<double>(dy) * dy;
      // The first party sets Least whatever its distance, so the initial 0.0 is never mistaken for
      // a minimum.
      if (p == 1 || d2 < Least) Least = d2;
    }
    // The root is taken per voter, so the two means differ in kind: nearest distances of 3 and 5
    // give a mean of 4 and a mean square of 17.
    SumOfDistances += std::sqrt(Least);
    SumOfSquares += Least;
  }
  return TNearestDistances{SumOfDistances / State.VoterCount, SumOfSquares / State.VoterCount};
}

std::optional<double> MeanNearestDistance(const TModelState& State) {
  const auto Distances = NearestDistances(State);
  return Distances ? std::optional(Distances->Mean) : std::nullopt;
}

std::optional<double> Misery(const TModelState& State) {
  const auto Distances = NearestDistances(State);
  return Distances ? std::optional(Distances->MeanSquared) : std::nullopt;
}

// A party on cell (25, 25) has its point at (196, 196); with Mean at (199, 200) the offsets are -3
// and -4 and the result is 5.
double DistanceToMean(const TParty& Party, TPlanePoint Mean) {
  const double dx = PixelOfCell(Party.X) - Mean.X;
  const double dy = PixelOfCell(Party.Y) - Mean.Y;
  return std::sqrt(dx * dx + dy * dy);
}

std::optional<double> EffectiveParties(const TModelState& State, TVoteModel VoteModel) {
  if (State.VoterCount <= 0) return std::nullopt;
  const double Total = Turnout(State, VoteModel);
  double SumOfSquares = 0.0;
  for (int p = 1; p <= State.PartyCount; ++p) {
    // Votes of 60 and 40 give shares 0.6 and 0.4, squares summing to 0.52, and about 1.92
    // effective parties.
    const double Share = State.Parties[p].Votes / Total;
    SumOfSquares += Share * Share;
  }
  // Without parties the sum stays 0, and the test returns 0.0 instead of dividing by it.
  return SumOfSquares > 0.0 ? 1.0 / SumOfSquares : 0.0;
}

double Eccentricity(const TModelState& State, TPlanePoint Mean) {
  if (State.PartyCount <= 0) return 0.0;
  double Distance = 0.0;
  for (int p = 1; p <= State.PartyCount; ++p) Distance += DistanceToMean(State.Parties[p], Mean);
  return Distance / State.PartyCount;
}

}  // namespace quorvane
