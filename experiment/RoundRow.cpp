// The voters, then the party's rule and the vote model, come last: they were added after the
// table's first release, and a column a reader already knows keeps its place.
#include "RoundRow.h"

namespace quorvane {

const TTableColumns<TRoundRow>& RoundColumns() {
  static const TTableColumns<TRoundRow> Columns = [] {
    using R = TRoundRow;
    TTableColumns<R> C;
    AddSettingsColumns(C, false);
    C.push_back(WholeColumn<R>("round", [](const R& Row) { return int64_t{Row.Round}; }));
    C.push_back(WholeColumn<R>("party", [](const R& Row) { return int64_t{Row.Party}; }));
    C.push_back(WholeColumn<R>("x", [](const R& Row) { return int64_t{Row.X}; }));
    C.push_back(WholeColumn<R>("y", [](const R& Row) { return int64_t{Row.Y}; }));
    C.push_back(RealColumn<R>("votes", [](const R& Row) { return std::optional(Row.Votes); }));
    C.push_back(RealColumn<R>("last_votes", [](const R& Row) { return std::optional(Row.LastVotes); }));
    C.push_back(RealColumn<R>("popularity_weight", [](const R& Row) { return std::optional(Row.PopularityWeight); }));
    C.push_back(WholeColumn<R>("voters", [](const R& Row) { return int64_t{Row.Settings.Voters}; }));
    C.push_back(WordColumn<R>("rule", [](const R& Row) -> const std::string& {
      return PartyRuleWord(Row.Settings.Rules.Of(Row.Party));
    }));
    C.push_back(VoteModelColumn<R>());
    return C;
  }();
  return Columns;
}

}  // namespace quorvane
