// A party's cell and the first still round are whole numbers that may be missing, so they are
// real columns: their type then does not depend on whether a sweep happened to have a run with
// fewer parties or one that never stood still. A whole double is written without a fraction, so
// the text is the same as a count's. Every population has a first party (the set-up refuses
// fewer), so its cell is never missing and stays a whole column.
#include "RunSummaryRow.h"

#include <string>

namespace quorvane {

const TTableColumns<TRunSummaryRow>& RunSummaryColumns() {
  static const TTableColumns<TRunSummaryRow> Columns = [] {
    using R = TRunSummaryRow;
    using TMaybe = std::optional<double>;
    TTableColumns<R> C;
    AddSettingsColumns(C, false);
    for (int p = 1; p <= MaxParties; ++p) {
      const std::string Party = "party" + std::to_string(p);
      if (p == 1) {
        C.push_back(WholeColumn<R>(Party + "_x", [](const R& Row) { return int64_t{Row.X[1]}; }));
        C.push_back(WholeColumn<R>(Party + "_y", [](const R& Row) { return int64_t{Row.Y[1]}; }));
      } else {
        C.push_back(RealColumn<R>(Party + "_x", [p](const R& Row) {
          return p <= Row.Settings.Parties ? TMaybe(Row.X[p]) : std::nullopt;
        }));
        C.push_back(RealColumn<R>(Party + "_y", [p](const R& Row) {
          return p <= Row.Settings.Parties ? TMaybe(Row.Y[p]) : std::nullopt;
        }));
      }
      C.push_back(RealColumn<R>(Party + "_share", [p](const R& Row) {
        return p <= Row.Settings.Parties ? Row.Share[p] : std::nullopt;
      }));
    }
    C.push_back(RealColumn<R>("effective_parties", [](const R& Row) { return Row.EffectiveParties; }));
    C.push_back(RealColumn<R>("eccentricity", [](const R& Row) { return Row.Eccentricity; }));
    C.push_back(RealColumn<R>("first_still_round", [](const R& Row) {
      return Row.FirstStillRound > 0 ? TMaybe(Row.FirstStillRound) : std::nullopt;
    }));
    C.push_back(WholeColumn<R>("voters", [](const R& Row) { return int64_t{Row.Settings.Voters}; }));
    C.push_back(WholeColumn<R>("rounds_made", [](const R& Row) { return int64_t{Row.RoundsMade}; }));
    C.push_back(RealColumn<R>("voter_mean_x", [](const R& Row) { return Row.VoterMeanX; }));
    C.push_back(RealColumn<R>("voter_mean_y", [](const R& Row) { return Row.VoterMeanY; }));
    C.push_back(RealColumn<R>("turnout", [](const R& Row) { return TMaybe(Row.Turnout); }));
    C.push_back(RealColumn<R>("mean_nearest_distance", [](const R& Row) { return Row.MeanNearestDistance; }));
    TTableColumn<R> Rules =
        WordColumn<R>("rules", [](const R& Row) -> const std::string& { return RuleSetWord(Row.Settings.Rules); });
    Rules.OfSettings = true;
    C.push_back(std::move(Rules));
    C.push_back(VoteModelColumn<R>());
    C.push_back(RealColumn<R>("misery", [](const R& Row) { return Row.Misery; }));
    C.push_back(RealColumn<R>("avg_effective_parties", [](const R& Row) { return Row.LongRun.AverageEffectiveParties; }));
    C.push_back(RealColumn<R>("avg_eccentricity", [](const R& Row) { return Row.LongRun.AverageEccentricity; }));
    C.push_back(RealColumn<R>("avg_mean_nearest_distance",
                              [](const R& Row) { return Row.LongRun.AverageMeanNearestDistance; }));
    C.push_back(TruthColumn<R>("settled", [](const R& Row) { return Row.LongRun.Settled; }));
    C.push_back(RealColumn<R>("cycle_length", [](const R& Row) {
      return Row.LongRun.CycleLength > 0 ? TMaybe(Row.LongRun.CycleLength) : std::nullopt;
    }));
    return C;
  }();
  return Columns;
}

}  // namespace quorvane
