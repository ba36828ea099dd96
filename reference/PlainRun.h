// A plain transcription of the count, the trial count and the moves, written straight from the
// model's rules with full working tables and no shortcuts. It is deliberately slow and shares no
// code with the engine or the rest of model/, so that whole runs of the engine can be checked against
// it bit for bit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "PlainState.h"
#include "PlainStream.h"

namespace quorvane::reference {

// Counts the parties where they stand, as a round's count does; appends the log lines.
void CountVotes(TState& State, int PopularityRule, std::vector<std::string>& Log);

// Expected votes of party p on trial cell (c, r), every party weighted alike.
double SiteVotes(const TState& State, int p, uint8_t c, uint8_t r);

// The cell party p moves to, as column and row.
struct TMove {
  uint8_t Column, Row;
};
TMove BestMove(const TState& State, int p);

// One run of MaxRound rounds, its shuffles drawn from Stream. AtRoundStart is called as each round
// starts, before its count.
// With StopWhenStill, the run also ends after the first round in which no party changed its cell.
void Run(TState& State, TStream& Stream, int MaxRound, int PopularityRule, std::vector<std::string>& Log,
         const std::function<void(int RoundNo)>& AtRoundStart, bool StopWhenStill = false);

}  // namespace quorvane::reference
