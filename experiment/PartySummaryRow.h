// One row of the runner's --party-summary table: a party of a run, where it started and where it
// ended. This table was made with the voters as a setting, so they sit in the settings block.
#pragma once

#include <cstdint>
#include <optional>

#include "RowSettings.h"
#include "TableColumn.h"

namespace quorvane {

struct TPartySummaryRow {
  TRowSettings Settings;
  int32_t Party = 0;
  int32_t StartX = 0, StartY = 0;
  int32_t FinalX = 0, FinalY = 0;
  double Votes = 0.0;  // the run's last count
  std::optional<double> Share;
  std::optional<double> DistanceToMean;
  // Over the run's counts in order, the sum of the party's votes over the count's turnout, divided
  // by the counts; none without voters.
  std::optional<double> MeanShare;
  friend bool operator==(const TPartySummaryRow&, const TPartySummaryRow&) = default;
};

// run, seed, distribution, voters, parties, rounds, popularity, run_in_sequence, party, start_x,
// start_y, final_x, final_y, votes, share, distance_to_mean, rule (the party's), mean_share,
// vote_model.
const TTableColumns<TPartySummaryRow>& PartySummaryColumns();

}  // namespace quorvane
