// Small hand-made populations for tests whose outcome must be worked out by hand: a few voters on
// chosen pixels and parties on chosen cells, with the grid's party marks set to match.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "model/Model.h"

namespace quorvane::testing {

inline std::unique_ptr<TModel> HandPlacedModel(const std::vector<std::pair<int, int>>& VoterPixels,
                                               const std::vector<std::pair<int, int>>& PartyCells) {
  auto Model = std::make_unique<TModel>();
  TModelState& State = Model->State;
  State.VoterCount = static_cast<int32_t>(VoterPixels.size());
  for (std::size_t k = 0; k < VoterPixels.size(); ++k)
    State.Voters[k + 1] = TVoter{VoterPixels[k].first, VoterPixels[k].second};
  State.PartyCount = static_cast<uint8_t>(PartyCells.size());
  for (std::size_t k = 0; k < PartyCells.size(); ++k) {
    const int p = static_cast<int>(k + 1);
    State.Parties[p] = TParty{p, PartyCells[k].first, PartyCells[k].second, 1.0, 0.0, 0.0};
    State.Grid[PartyCells[k].first][PartyCells[k].second].Party = p;
  }
  return Model;
}

}  // namespace quorvane::testing
