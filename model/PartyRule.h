// The one extension point of the parties' movement: a decision rule is a function that, on party p's
// turn, names the cell the party goes to. The rules are registered in one table, indexed by
// TPartyRule, and the movement looks a party's rule up once per turn; each rule lives in a file of
// its own (ClimberRule.cpp, StickerRule.cpp, ...), and a new rule is one more file and one more row.
//
// A turn comes in the round's shuffled order, after the round's count: Votes and LastVotes hold this
// round's count and the one before, and every other party stands on its current cell (moves made
// earlier in the round count). A rule may draw from the model's generator at its turn (the hunter
// does) and keep what it remembers in the state (State.Hunters), but it moves nothing itself.
#pragma once

#include <array>

#include "CellPosition.h"
#include "Model.h"
#include "ModelSettings.h"

namespace quorvane {

using TRuleTurn = TCellPosition (*)(TModel& Model, int p, TVoteModel VoteModel);

struct TPartyRuleEntry {
  TPartyRule Rule;
  TRuleTurn Turn;
};

// Every rule, in the order of TPartyRule.
const std::array<TPartyRuleEntry, PartyRuleCount>& PartyRuleTable();

// The cell party p goes to under Rule.
TCellPosition TakeTurn(TPartyRule Rule, TModel& Model, int p, TVoteModel VoteModel);

// The rules, one per file.
TCellPosition ClimberTurn(TModel& Model, int p, TVoteModel VoteModel);
TCellPosition StickerTurn(TModel& Model, int p, TVoteModel VoteModel);
TCellPosition AggregatorTurn(TModel& Model, int p, TVoteModel VoteModel);
TCellPosition HunterTurn(TModel& Model, int p, TVoteModel VoteModel);
TCellPosition PredatorTurn(TModel& Model, int p, TVoteModel VoteModel);

// Party p's own cell.
TCellPosition CellOf(const TModelState& State, int p);

// One king's step from cell (X, Y) toward (TX, TY): X + sign(TX - X), Y + sign(TY - Y); it stays on
// an axis where it is already level.
TCellPosition StepToward(int32_t X, int32_t Y, int32_t TX, int32_t TY);

}  // namespace quorvane
