// A predator chases the largest party of this round's count (the most votes, ties to the lowest
// number) one king's step at a time; the largest party itself, predator or not, stays where it is.
#include "PartyRule.h"

namespace quorvane {

TCellPosition PredatorTurn(TModel& Model, int p, TVoteModel) {
  const TModelState& State = Model.State;
  int Largest = 1;
  for (int i = 2; i <= State.PartyCount; ++i)
    if (State.Parties[i].Votes > State.Parties[Largest].Votes) Largest = i;
  const TParty& Party = State.Parties[p];
  const TParty& Prey = State.Parties[Largest];
  return StepToward(Party.X, Party.Y, Prey.X, Prey.Y);
}

}  // namespace quorvane
