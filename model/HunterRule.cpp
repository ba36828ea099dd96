// A hunter keeps going while it pays: it holds a heading, keeps it after a move that raised its votes
// and otherwise turns to a random direction in the back half (90 to 270 degrees from the old one). Its
// draws come from the model's one generator at the moment of its turn, and its heading and whether its
// last turn moved it live in the state, so they carry over from run to run; both are why a hunter's
// turn is never remembered by the engine.
#include <array>

#include "PartyRule.h"

namespace quorvane {

namespace {

// Directions 0 .. 7, counter-clockwise on the map's axes from (1, 0).
constexpr std::array<std::array<int32_t, 2>, 8> Directions = {
    {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}}};

}  // namespace

TCellPosition HunterTurn(TModel& Model, int p, TVoteModel) {
  TModelState& State = Model.State;
  const TParty& Party = State.Parties[p];
  THunterMemory& Memory = State.Hunters[p];
  if (Memory.Heading < 0) {
    Memory.Heading = static_cast<int8_t>(Model.Random.UniformBelow(8));
  } else if (!(Memory.Moved && Party.Votes > Party.LastVotes)) {
    Memory.Heading = static_cast<int8_t>((Memory.Heading + 2 + static_cast<int>(Model.Random.UniformBelow(5))) % 8);
  }
  const auto [dX, dY] = Directions[static_cast<std::size_t>(Memory.Heading)];
  const int32_t X = Party.X + dX;
  const int32_t Y = Party.Y + dY;
  Memory.Moved = CellInGrid(X, Y);
  if (!Memory.Moved) return CellOf(State, p);
  return TCellPosition{static_cast<uint8_t>(X), static_cast<uint8_t>(Y)};
}

}  // namespace quorvane
