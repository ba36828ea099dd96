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

// How the parties of a run decide and how votes are shared: Rule[p] for party p (0 climber, 1 sticker,
// 2 aggregator, 3 hunter, 4 predator), and VoteModel 0 (probabilistic) or 1 (nearest party).
struct TRules {
  int Rule[11] = {};
  int VoteModel = 0;
};

// Counts the parties where they stand, as a round's count does; appends the log lines.
void CountVotes(TState& State, int PopularityRule, std::vector<std::string>& Log, int VoteModel = 0);

// Expected votes of party p on trial cell (c, r), every party weighted alike (VoteModel 0), or its
// nearest-party votes there (VoteModel 1).
double SiteVotes(const TState& State, int p, uint8_t c, uint8_t r, int VoteModel = 0);

// The cell party p moves to, as column and row.
struct TMove {
  uint8_t Column, Row;
};
// The climber's move.
TMove BestMove(const TState& State, int p, int VoteModel = 0);

// One run of MaxRound rounds, its shuffles (and the hunters' draws) taken from Stream. AtRoundStart is
// called as each round starts, before its count.
// With StopWhenStill, the run also ends after the first round in which no party changed its cell.
void Run(TState& State, TStream& Stream, int MaxRound, int PopularityRule, std::vector<std::string>& Log,
         const std::function<void(int RoundNo)>& AtRoundStart, bool StopWhenStill = false, const TRules& Rules = {});

}  // namespace quorvane::reference
