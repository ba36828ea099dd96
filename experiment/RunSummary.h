// The few numbers a researcher wants of a finished run: each party's share of the last count, the
// effective number of parties 1 / sum(share^2), the parties' mean distance from the voters' mean
// point (eccentricity) in pixels of the plane, and the research quantities of the model
// (ResearchSummary.h), the turnout and the shares under the run's vote model. Without voters there is no mean point and nothing to share, so every such
// number is absent rather than a made-up zero; the tables write it as an empty field.
#pragma once

#include <array>
#include <optional>

#include "model/ModelState.h"
#include "model/ResearchSummary.h"

namespace quorvane {

class TEngine;

struct TRunStats {
  std::array<std::optional<double>, MaxParties + 1> Share{};           // entries 1 .. PartyCount
  std::array<std::optional<double>, MaxParties + 1> DistanceToMean{};  // entries 1 .. PartyCount
  std::optional<double> EffectiveParties;
  std::optional<double> Eccentricity;
  std::optional<TPlanePoint> VoterMean;
  double Turnout = 0.0;
  std::optional<double> MeanNearestDistance;
  std::optional<double> Misery;
};

// From the parties' Votes (the run's last count, made under VoteModel) and cells, and the voters,
// as State holds them. With Engine (bound to State's voters or not), the distances come from its
// vector path, the same bits as the plain pass at a fraction of its time for a large electorate.
TRunStats RunStatsOf(const TModelState& State, TVoteModel VoteModel = TVoteModel::Probabilistic,
                     TEngine* Engine = nullptr);

}  // namespace quorvane
