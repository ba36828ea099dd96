// The quantities a researcher reads off a run's end, as plain functions of the model state so that
// the runner, the Python package and the tests all compute them the same way. Every sum runs in
// voter or party order in Doubles; with no voters there is no mean point, and every quantity that
// divides by the number of voters is absent rather than a made-up zero.
#pragma once

#include <optional>

#include "ModelSettings.h"
#include "ModelState.h"

namespace quorvane {

// A point of the plane in Doubles (the drawing's TPoint is a pixel, in integers).
struct TPlanePoint {
  double X = 0.0;
  double Y = 0.0;
};

// (Sum of X, Sum of Y over voters 1 .. VoterCount in order) / VoterCount; none without voters.
std::optional<TPlanePoint> VoterMeanPoint(const TModelState& State);

// The electorate's turnout in the last count: under the probabilistic vote model the sum of the
// parties' Votes, in party order; under nearest-party voting every voter votes, so the number of voters.
double Turnout(const TModelState& State, TVoteModel VoteModel = TVoteModel::Probabilistic);

// The voters' mean squared distance, in square pixels, to the nearest party's point (the field's
// aggregate policy loss): over voters 1 .. VoterCount in order, the sum of the least squared distance,
// divided by VoterCount; none without voters or without parties.
std::optional<double> Misery(const TModelState& State);

// Both figures of the voters' nearest party in one pass over the voters, as a run's summary wants
// them: Mean is MeanNearestDistance, MeanSquared is Misery, each summed as they say.
struct TNearestDistances {
  double Mean = 0.0;
  double MeanSquared = 0.0;
};
std::optional<TNearestDistances> NearestDistances(const TModelState& State);

// Over voters 1 .. VoterCount in order, the sum of the square root of the least squared distance
// to a party's point (formed as the count forms it), divided by VoterCount; none without voters or
// without parties.
std::optional<double> MeanNearestDistance(const TModelState& State);

// Pixels from party p's point (8 X - 4, 8 Y - 4) to Mean.
double DistanceToMean(const TParty& Party, TPlanePoint Mean);

// 1 / (sum over parties 1 .. P in order of (Votes / Turnout)^2), of the count State holds, made under
// VoteModel; none without voters. With voters the turnout is at least half a vote per voter.
std::optional<double> EffectiveParties(const TModelState& State, TVoteModel VoteModel);

// (Sum over parties 1 .. P in order of DistanceToMean) / P, for the parties' cells as they stand.
double Eccentricity(const TModelState& State, TPlanePoint Mean);

}  // namespace quorvane
