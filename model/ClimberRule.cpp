// The model's own rule: the best cell of the 3 x 3 neighbourhood by the trial count (BestMove), which
// under nearest-party voting counts each trial cell's nearest-party votes with the same scan.
#include "PartyMovement.h"
#include "PartyRule.h"

namespace quorvane {

TCellPosition ClimberTurn(TModel& Model, int p, TVoteModel VoteModel) { return BestMove(Model, p, VoteModel); }

}  // namespace quorvane
