// The few numbers a researcher wants of a finished run: each party's share of the last count, the
// effective number of parties 1 / sum(share^2), and the parties' mean distance from the voters'
// mean point (eccentricity), in pixels of the plane.
#pragma once

#include <array>

#include "model/ModelState.h"

namespace quorvane {

struct TRunStats {
  std::array<double, MaxParties + 1> Share{};  // entries 1 .. PartyCount
  double EffectiveParties = 0.0;
  double Eccentricity = 0.0;
};

// From the parties' Votes (the run's last count) and cells, and the voters, as State holds them.
TRunStats RunStatsOf(const TModelState& State);

}  // namespace quorvane
