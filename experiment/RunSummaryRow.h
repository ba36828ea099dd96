// One row of the runner's --summary table: a run as it ended. Room is kept for every party the
// model allows, so that one table holds runs with any number of parties; the parties a run did
// not have are nothing in their columns, not a made-up cell.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "LongRunOutcomes.h"
#include "RowSettings.h"
#include "TableColumn.h"
#include "model/ModelState.h"

namespace quorvane {

struct TRunSummaryRow {
  TRowSettings Settings;
  // Entries 1 .. Settings.Parties (at least 1): the final cells, and the shares of the last count.
  std::array<int32_t, MaxParties + 1> X{};
  std::array<int32_t, MaxParties + 1> Y{};
  std::array<std::optional<double>, MaxParties + 1> Share{};
  std::optional<double> EffectiveParties;
  std::optional<double> Eccentricity;
  int32_t FirstStillRound = 0;  // 0: a party moved in every round
  int32_t RoundsMade = 0;
  std::optional<double> VoterMeanX;
  std::optional<double> VoterMeanY;
  double Turnout = 0.0;
  std::optional<double> MeanNearestDistance;
  std::optional<double> Misery;
  TLongRunOutcomes LongRun;
  friend bool operator==(const TRunSummaryRow&, const TRunSummaryRow&) = default;
};

// run .. run_in_sequence, party1_x, party1_y, party1_share .. party<MaxParties>_share,
// effective_parties, eccentricity, first_still_round, voters, rounds_made, voter_mean_x,
// voter_mean_y, turnout, mean_nearest_distance, rules (the rule set as the settings write it),
// vote_model, misery, avg_effective_parties, avg_eccentricity, avg_mean_nearest_distance, settled,
// cycle_length.
const TTableColumns<TRunSummaryRow>& RunSummaryColumns();

}  // namespace quorvane
