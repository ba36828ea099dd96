// The quantities a researcher reads off a run's end, as plain functions of the model state so that
// the runner, the Python package and the tests all compute them the same way. Every sum runs in
// voter or party order in Doubles; with no voters there is no mean point, and every quantity that
// divides by the number of voters is absent rather than a made-up zero.
#pragma once

#include <optional>

#include "ModelState.h"

namespace quorvane {

// A point of the plane in Doubles (the drawing's TPoint is a pixel, in integers).
struct TPlanePoint {
  double X = 0.0;
  double Y = 0.0;
};

// (Sum of X, Sum of Y over voters 1 .. VoterCount in order) / VoterCount; none without voters.
std::optional<TPlanePoint> VoterMeanPoint(const TModelState& State);

// The sum of the parties' Votes of the last count, in party order: the electorate's turnout.
double Turnout(const TModelState& State);

// Over voters 1 .. VoterCount in order, the sum of the square root of the least squared distance
// to a party's point (formed as the count forms it), divided by VoterCount; none without voters or
// without parties.
std::optional<double> MeanNearestDistance(const TModelState& State);

// Pixels from party p's point (8 X - 4, 8 Y - 4) to Mean.
double DistanceToMean(const TParty& Party, TPlanePoint Mean);

}  // namespace quorvane
