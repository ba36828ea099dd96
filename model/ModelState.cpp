// The check stops the program instead of throwing: no caller could do anything sound with a state
// whose arrays are smaller than its own numbers claim, and the message names the number at fault.
#include "ModelState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace quorvane {

namespace {

[[noreturn]] void Broken(const char* Name, long Value, long Most) {
  std::fprintf(stderr, "quorvane: the model state is broken: %s is %ld, outside 0 .. %ld\n", Name, Value, Most);
  std::fflush(stderr);
  std::abort();
}

}  // namespace

void CheckNumbersInPlay(const TModelState& State) {
  const long Most = std::min<long>(MaxVoters, State.Voters.Capacity());
  if (State.VoterCount < 0 || State.VoterCount > Most) Broken("VoterCount", State.VoterCount, Most);
  if (State.PartyCount > MaxParties) Broken("PartyCount", State.PartyCount, MaxParties);
}

}  // namespace quorvane
