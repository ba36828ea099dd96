// Declared as a list built once: the writers walk it for every row. The columns added after the
// table's first release (the party's rule, its mean share, the vote model) close the row.
#include "PartySummaryRow.h"

namespace quorvane {

const TTableColumns<TPartySummaryRow>& PartySummaryColumns() {
  static const TTableColumns<TPartySummaryRow> Columns = [] {
    using R = TPartySummaryRow;
    TTableColumns<R> C;
    AddSettingsColumns(C, true);
    C.push_back(WholeColumn<R>("party", [](const R& Row) { return int64_t{Row.Party}; }));
    C.push_back(WholeColumn<R>("start_x", [](const R& Row) { return int64_t{Row.StartX}; }));
    C.push_back(WholeColumn<R>("start_y", [](const R& Row) { return int64_t{Row.StartY}; }));
    C.push_back(WholeColumn<R>("final_x", [](const R& Row) { return int64_t{Row.FinalX}; }));
    C.push_back(WholeColumn<R>("final_y", [](const R& Row) { return int64_t{Row.FinalY}; }));
    C.push_back(RealColumn<R>("votes", [](const R& Row) { return std::optional(Row.Votes); }));
    C.push_back(RealColumn<R>("share", [](const R& Row) { return Row.Share; }));
    C.push_back(RealColumn<R>("distance_to_mean", [](const R& Row) { return Row.DistanceToMean; }));
    C.push_back(WordColumn<R>("rule", [](const R& Row) -> const std::string& {
      return PartyRuleWord(Row.Settings.Rules.Of(Row.Party));
    }));
    C.push_back(RealColumn<R>("mean_share", [](const R& Row) { return Row.MeanShare; }));
    C.push_back(VoteModelColumn<R>());
    return C;
  }();
  return Columns;
}

}  // namespace quorvane
