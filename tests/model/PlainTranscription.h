// A plain transcription of the count, the trial count and the moves, written straight from the
// model's rules with full working tables and no shortcuts. It is deliberately slow and shares no
// code with the engine, so that whole runs of the engine can be checked against it bit for bit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/Model.h"

namespace quorvane::plain {

// Counts the parties where they stand, as a round's count does; appends the log lines.
void CountVotes(TModelState& State, int PopularityRule, std::vector<std::string>& Log);

// Expected votes of party p on trial cell (c, r), every party weighted alike.
double SiteVotes(const TModelState& State, int p, uint8_t c, uint8_t r);

// One run of MaxRound rounds. AtRoundStart is called as each round starts, before its count.
void Run(TModel& Model, int MaxRound, int PopularityRule, std::vector<std::string>& Log,
         const std::function<void(int RoundNo)>& AtRoundStart);

}  // namespace quorvane::plain
