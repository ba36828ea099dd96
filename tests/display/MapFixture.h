// A small hand-made model state for the display tests: every density level in a known pattern and a
// few parties on known cells, with parties beyond PartyCount left on the map to show they are not
// drawn. Made on the heap, since the state is large.
#pragma once

#include <memory>

#include "model/ModelState.h"

namespace quorvane::test {

// Level of cell (Column, Row) in the fixture: all six levels occur in every column and every row.
constexpr uint8_t FixtureLevel(int Column, int Row) { return static_cast<uint8_t>((3 * Column + 5 * Row) % 6); }

inline std::unique_ptr<TModelState> MapFixture() {
  auto State = std::make_unique<TModelState>();
  for (int Column = 1; Column <= GridSize; ++Column)
    for (int Row = 1; Row <= GridSize; ++Row) State->Grid[Column][Row].Level = FixtureLevel(Column, Row);
  const int Cells[MaxParties + 1][2] = {{0, 0},   {1, 1},   {50, 50}, {20, 30}, {7, 44}, {44, 7},
                                        {25, 25}, {26, 25}, {25, 26}, {10, 39}, {39, 10}};
  for (int p = 1; p <= MaxParties; ++p) {
    State->Parties[p].Id = p;
    State->Parties[p].X = Cells[p][0];
    State->Parties[p].Y = Cells[p][1];
    State->Grid[Cells[p][0]][Cells[p][1]].Party = p;
  }
  State->PartyCount = 3;
  State->VoterCount = WindowVoters;
  return State;
}

}  // namespace quorvane::test
