// The table of rules, indexed by TPartyRule: checked at compile time to list them in that order, so
// that the lookup of a turn is one index.
#include "PartyRule.h"

namespace quorvane {

namespace {

constexpr std::array<TPartyRuleEntry, PartyRuleCount> Table = {{
    {TPartyRule::Climber, ClimberTurn},
    {TPartyRule::Sticker, StickerTurn},
    {TPartyRule::Aggregator, AggregatorTurn},
    {TPartyRule::Hunter, HunterTurn},
    {TPartyRule::Predator, PredatorTurn},
}};

constexpr bool InOrder() {
  for (int r = 0; r < PartyRuleCount; ++r)
    if (static_cast<int>(Table[static_cast<std::size_t>(r)].Rule) != r) return false;
  return true;
}
static_assert(InOrder(), "the table lists the rules in the order of TPartyRule");

int Sign(int32_t Value) { return (Value > 0) - (Value < 0); }

}  // namespace

const std::array<TPartyRuleEntry, PartyRuleCount>& PartyRuleTable() { return Table; }

TCellPosition TakeTurn(TPartyRule Rule, TModel& Model, int p, TVoteModel VoteModel) {
  return Table[static_cast<std::size_t>(Rule)].Turn(Model, p, VoteModel);
}

TCellPosition CellOf(const TModelState& State, int p) {
  return TCellPosition{static_cast<uint8_t>(State.Parties[p].X), static_cast<uint8_t>(State.Parties[p].Y)};
}

TCellPosition StepToward(int32_t X, int32_t Y, int32_t TX, int32_t TY) {
  return TCellPosition{static_cast<uint8_t>(X + Sign(TX - X)), static_cast<uint8_t>(Y + Sign(TY - Y))};
}

}  // namespace quorvane
