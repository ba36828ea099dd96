// The model's lasting state as the plain transcription keeps it: its own records and arrays, indexed
// from 1 as the rules write them (entry 0 unused), declared here again rather than taken from model/,
// so that a fault in the engine's declarations cannot hide in the transcription as well.
#pragma once

#include <cstdint>
#include <vector>

namespace quorvane::reference {

struct TVoter {
  int32_t Id, X, Y;
};

struct TCell {
  int32_t Count;
  uint8_t Level;
  int32_t Party;
};

struct TParty {
  int32_t Id, X, Y;
  double Popularity, Votes, LastVotes;
};

// Zero-filled when made with {}, as the program's state is at start. The voters' array holds the
// window's 10,000 voters and is lengthened by a set-up that makes more.
struct TState {
  std::vector<TVoter> Voters = std::vector<TVoter>(10001);
  TCell Grid[51][51];  // Grid[column][row]
  TParty Parties[11];
  int32_t VoterCount;
  uint8_t PartyCount;
  uint8_t PartyActive[11];
  // A hunter's heading 0 .. 7 and whether its last turn moved it; HeadingDrawn[p] is 0 until its
  // first turn. Cleared by every set-up, kept from run to run.
  uint8_t HeadingDrawn[11];
  int32_t Heading[11];
  uint8_t HunterMoved[11];
};

}  // namespace quorvane::reference
