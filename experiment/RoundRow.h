// One row of the runner's --csv table: a party after one round of one run. The row holds the
// values the run used, as numbers; RoundColumns() says how each becomes a column.
#pragma once

#include <cstdint>

#include "RowSettings.h"
#include "TableColumn.h"

namespace quorvane {

struct TRoundRow {
  TRowSettings Settings;
  int32_t Round = 0;
  int32_t Party = 0;  // 1 .. parties
  int32_t X = 0;      // the party's cell after the round's move
  int32_t Y = 0;
  double Votes = 0.0;  // the round's count, which the move followed
  double LastVotes = 0.0;
  double PopularityWeight = 0.0;
  friend bool operator==(const TRoundRow&, const TRoundRow&) = default;
};

// run .. run_in_sequence, round, party, x, y, votes, last_votes, popularity_weight, voters, rule (the
// party's), vote_model.
const TTableColumns<TRoundRow>& RoundColumns();

}  // namespace quorvane
