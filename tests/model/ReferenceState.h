// The bridge between the engine's state and the reference's own: a model state copied into the
// reference's records field by field (for tests that edit a model by hand and then ask both for the
// same answer), and a field-by-field comparison of two populations (for tests that build one with
// each set-up). Only the tests know both sides; the reference itself knows nothing of model/.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "model/ModelState.h"
#include "reference/PlainState.h"

namespace quorvane::testing {

inline std::unique_ptr<reference::TState> ReferenceStateOf(const TModelState& State) {
  auto Copy = std::make_unique<reference::TState>();
  Copy->Voters.resize(static_cast<std::size_t>(State.Voters.Capacity()) + 1);
  for (int j = 0; j <= State.Voters.Capacity(); ++j)
    Copy->Voters[j] = {j, State.Voters[j].X, State.Voters[j].Y};
  for (int i = 0; i <= GridSize; ++i)
    for (int r = 0; r <= GridSize; ++r)
      Copy->Grid[i][r] = {State.Grid[i][r].Count, State.Grid[i][r].Level, State.Grid[i][r].Party};
  for (int p = 0; p <= MaxParties; ++p) {
    const TParty& Party = State.Parties[p];
    Copy->Parties[p] = {Party.Id, Party.X, Party.Y, Party.Popularity, Party.Votes, Party.LastVotes};
    Copy->PartyActive[p] = p >= 1 ? 1 : 0;  // as the transcription's set-up leaves its flags
  }
  Copy->VoterCount = State.VoterCount;
  Copy->PartyCount = State.PartyCount;
  return Copy;
}

// The whole population that a set-up makes: the numbers in play, every voter, every cell of the grid,
// and Id, cell and Popularity of every party in play.
inline ::testing::AssertionResult SamePopulation(const TModelState& Engine, const reference::TState& Reference) {
  if (Engine.VoterCount != Reference.VoterCount || Engine.PartyCount != Reference.PartyCount)
    return ::testing::AssertionFailure() << "voters " << Engine.VoterCount << " against " << Reference.VoterCount
                                         << ", parties " << int{Engine.PartyCount} << " against "
                                         << int{Reference.PartyCount};
  // Every voter in play, and the window's 10,000 entries that both sides always hold.
  for (int j = 1; j <= std::max(Engine.VoterCount, WindowVoters); ++j) {
    const TVoter& A = Engine.Voters[j];
    const reference::TVoter& B = Reference.Voters[j];
    if ((j <= Reference.VoterCount && B.Id != j) || A.X != B.X || A.Y != B.Y)
      return ::testing::AssertionFailure() << "voter " << j << ": (" << A.X << ", " << A.Y << ") against (" << B.X
                                           << ", " << B.Y << ")";
  }
  for (int i = 0; i <= GridSize; ++i)
    for (int r = 0; r <= GridSize; ++r) {
      const TCell& A = Engine.Grid[i][r];
      const reference::TCell& B = Reference.Grid[i][r];
      if (A.Count != B.Count || A.Level != B.Level || A.Party != B.Party)
        return ::testing::AssertionFailure() << "cell (" << i << ", " << r << ")";
    }
  for (int p = 1; p <= Engine.PartyCount; ++p) {
    const TParty& A = Engine.Parties[p];
    const reference::TParty& B = Reference.Parties[p];
    if (A.Id != B.Id || A.X != B.X || A.Y != B.Y || A.Popularity != B.Popularity)
      return ::testing::AssertionFailure() << "party " << p;
  }
  return ::testing::AssertionSuccess();
}

}  // namespace quorvane::testing
