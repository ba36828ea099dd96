// The population set-up and its normal deviates, written straight from the rules with nothing taken
// from model/: the engine's set-up is checked against this one, so a fault in either shows.
#pragma once

#include <cstdint>

#include "PlainState.h"
#include "PlainStream.h"

namespace quorvane::reference {

// Marsaglia's polar method; a pair with w > 1 or w = 0 is discarded.
double Normal(TStream& Stream, double Mean, double Deviation);

// Seeds the stream with Seed and builds the population for the selected indices of "Dstribution"
// and "N of Parties". Votes and LastVotes, and the parties above PartyCount, are left as they are.
void StartupValues(TState& State, TStream& Stream, int DistributionIndex, int PartiesIndex, uint32_t Seed);

// The same with the numbers free: VoterCount voters drawn from the distribution, or, when Given is not
// null, VoterCount voters taken from Given as X, Y pairs with no draw; PartyCount parties, drawn onto
// cells, or, when Starts is not null, party p on column Starts[2 (p - 1)] and row Starts[2 (p - 1) + 1]
// with no draw. The settings are taken as they come: the caller keeps them in range.
void StartupValues(TState& State, TStream& Stream, int DistributionIndex, int32_t VoterCount, int PartyCount,
                   const int32_t* Given, const int32_t* Starts, uint32_t Seed);

}  // namespace quorvane::reference
