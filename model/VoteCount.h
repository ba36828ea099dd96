// The count of a round: every voter splits its turnout among the parties in proportion to squared
// closeness times popularity. The sums run in the fixed order (parties in index order within a
// voter, voters in index order within a party), which is what makes the totals reproducible.
#pragma once

#include <string>

#include "Model.h"
#include "ModelSettings.h"
#include "RunListener.h"

namespace quorvane {

// "<Id>: <Total>" with exactly two decimals and the given decimal separator, cut to 50 characters.
std::string VoteLine(int Id, double Total, const std::string& DecimalSeparator);

// Counts the parties where they stand, moves Votes into LastVotes, stores the new Votes, updates
// Popularity under the settings' rule ("Votes Dependent") and logs one line per party with the
// settings' decimal separator.
void CountVotes(TModel& Model, const TRunSettings& Settings, TRunListener& Listener);

}  // namespace quorvane
