// The parties' moves: a shuffled order each round, then each party in turn steps to the best cell
// of its 3 x 3 neighbourhood by the trial count. The trial counts of a whole neighbourhood sit
// behind NeighbourhoodVotes so that their inside can change without touching the movement rules.
//
// Each operation comes in two forms with the same results: on a bare state, counting everything
// afresh, and on a whole model, through its engine's cache and memory of earlier turns.
#pragma once

#include <array>
#include <cstdint>

#include "Model.h"
#include "ModelState.h"
#include "Random.h"
#include "RunDisplay.h"

namespace quorvane {

struct TCellPos {
  uint8_t Column = 0;
  uint8_t Row = 0;
  friend bool operator==(const TCellPos&, const TCellPos&) = default;
};

// Indexed [a][b], 1 .. 3 each: a - 2 is the column offset, b - 2 the row offset.
using TTrialVotes = std::array<std::array<double, 4>, 4>;
using TTrialCells = std::array<std::array<TCellPos, 4>, 4>;

// Move order of a round, entries 1 .. PartyCount.
using TOrder = std::array<int32_t, MaxParties + 1>;

// Identity, then 10 passes of PartyCount swaps, each swap drawing a then b.
void ShuffleOrder(const TModelState& State, TRandom& Random, TOrder& Order);

// Expected votes of party p if it stood on cell (c, r), every party weighted alike.
double SiteVotes(const TModelState& State, int p, uint8_t c, uint8_t r);

// The trial count of every neighbour of party p inside the grid, its own cell included. Entries
// outside the grid keep 0.0 and (0, 0).
void NeighbourhoodVotes(const TModelState& State, int p, TTrialVotes& TrialVotes, TTrialCells& TrialCell);
void NeighbourhoodVotes(TModel& Model, int p, TTrialVotes& TrialVotes, TTrialCells& TrialCell);

// The cell party p moves to: the own cell unless a neighbour beats it strictly; ties go to the
// first in scan order (columns left to right, within a column top to bottom).
TCellPos BestMove(const TModelState& State, int32_t p);
TCellPos BestMove(TModel& Model, int32_t p);

void MoveParty(TModelState& State, TRunDisplay& Display, int32_t p, TCellPos Cell);

void MoveParties(TModelState& State, TRunDisplay& Display, const TOrder& Order);
void MoveParties(TModel& Model, TRunDisplay& Display, const TOrder& Order);

}  // namespace quorvane
