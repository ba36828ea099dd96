// The parties' moves: a shuffled order each round, then each party in turn goes where its decision
// rule (PartyRule.h) sends it; the model's own rule, the climber, steps to the best cell of its 3 x 3
// neighbourhood by the trial count. The trial counts, and the choice among the trial cells (the rule's
// scan, ChooseTrial), come from the model's engine; what is here is the order, the climber's trial
// cells and the move.
#pragma once

#include <array>
#include <cstdint>

#include "CellPosition.h"
#include "Model.h"
#include "ModelSettings.h"
#include "Random.h"
#include "RunListener.h"

namespace quorvane {

// The tables of a party's search, indexed [a][b] from 1 as the rules write them (index 0 unused):
// a - 2 is the column offset and b - 2 the row offset, so [2][2] is the party's own cell.
using TTrialVoteTable = std::array<std::array<double, 4>, 4>;
using TTrialCellTable = std::array<std::array<TCellPosition, 4>, 4>;

// Move order of a round, entries 1 .. PartyCount.
using TOrder = std::array<int32_t, MaxParties + 1>;

// Identity, then 10 passes of PartyCount swaps, each swap drawing a then b.
void ShuffleOrder(const TModelState& State, TRandom& Random, TOrder& Order);

// Expected votes of party p if it stood on cell (c, r), every party weighted alike (or its
// nearest-party votes there).
double SiteVotes(TModel& Model, int p, uint8_t c, uint8_t r, TVoteModel VoteModel = TVoteModel::Probabilistic);

// Steps 1 and 2 of the search: the trial count of every cell of party p's neighbourhood that lies
// inside the grid, its own cell included. Entries outside the grid keep 0.0 and (0, 0).
void FillTrialTables(TModel& Model, int p, TTrialVoteTable& TrialVotes, TTrialCellTable& TrialCell);

// The cell party p moves to: the own cell unless a neighbour beats it strictly; ties go to the
// first in scan order (columns left to right, within a column top to bottom).
TCellPosition BestMove(TModel& Model, int32_t p, TVoteModel VoteModel = TVoteModel::Probabilistic);

// Party p to Cell. Without Trace the cell it leaves is repainted; with it the old disc stays as a track.
void MoveParty(TModelState& State, TRunListener& Listener, int32_t p, TCellPosition Cell, bool Trace);

// Moves every party once in Order, each by its rule of Settings.Rules under Settings.VoteModel; true
// when at least one of them changed its cell.
bool MoveParties(TModel& Model, TRunListener& Listener, const TOrder& Order, const TRunSettings& Settings);

}  // namespace quorvane
