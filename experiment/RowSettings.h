// The settings a run was made with open every row of every table, so that a row read on its own
// (a line of a file, a row of a frame) says which run it belongs to. They are one block declared
// once: the tables differ only in whether the number of voters sits in the block (the party
// summary) or further along the row (the older tables, which keep their columns' places). The
// settings added after the tables' first release (the rule set, the vote model) are in the block
// too, but their columns close each row, where a reader of the older columns does not see them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RuleSet.h"
#include "SettingWords.h"
#include "TableColumn.h"

namespace quorvane {

struct TRowSettings {
  uint64_t Run = 0;  // the run's number in the whole sweep, from 1
  uint32_t Seed = 0;
  TDistribution Distribution = TDistribution::Unimodal;  // not used when FromFile
  bool FromFile = false;      // the voters were an electorate file's
  int32_t Voters = 0;         // the voters the run had
  int32_t Parties = 0;        // the parties the run had
  int32_t Rounds = 0;         // the rounds setting
  TPopularity Popularity = TPopularity::Constant;
  int32_t RunInSequence = 0;  // 1 .. runs, within the item
  TRuleSet Rules{};           // every party a climber
  TVoteModel VoteModel = TVoteModel::Probabilistic;
  friend bool operator==(const TRowSettings&, const TRowSettings&) = default;
};

// Appends run, seed, distribution, [voters,] parties, rounds, popularity, run_in_sequence, read
// from the rows' member Settings.
template <typename TRow>
void AddSettingsColumns(TTableColumns<TRow>& Columns, bool WithVoters) {
  const std::size_t First = Columns.size();
  Columns.push_back(WholeColumn<TRow>("run", [](const TRow& Row) { return static_cast<int64_t>(Row.Settings.Run); }));
  Columns.push_back(WholeColumn<TRow>("seed", [](const TRow& Row) { return int64_t{Row.Settings.Seed}; }));
  Columns.push_back(WordColumn<TRow>("distribution", [](const TRow& Row) -> const std::string& {
    return DistributionName(Row.Settings.Distribution, Row.Settings.FromFile);
  }));
  if (WithVoters)
    Columns.push_back(WholeColumn<TRow>("voters", [](const TRow& Row) { return int64_t{Row.Settings.Voters}; }));
  Columns.push_back(WholeColumn<TRow>("parties", [](const TRow& Row) { return int64_t{Row.Settings.Parties}; }));
  Columns.push_back(WholeColumn<TRow>("rounds", [](const TRow& Row) { return int64_t{Row.Settings.Rounds}; }));
  Columns.push_back(WordColumn<TRow>("popularity", [](const TRow& Row) -> const std::string& {
    return PopularityWord(Row.Settings.Popularity);
  }));
  Columns.push_back(
      WholeColumn<TRow>("run_in_sequence", [](const TRow& Row) { return int64_t{Row.Settings.RunInSequence}; }));
  for (std::size_t c = First; c < Columns.size(); ++c) Columns[c].OfSettings = true;
}

// The vote model's column, read from the rows' settings; it closes a row, after the older columns.
// Every table has it: a table read on its own tells the runs of the two vote models apart.
template <typename TRow>
TTableColumn<TRow> VoteModelColumn() {
  TTableColumn<TRow> Column = WordColumn<TRow>(
      "vote_model", [](const TRow& Row) -> const std::string& { return VoteModelWord(Row.Settings.VoteModel); });
  Column.OfSettings = true;
  return Column;
}

}  // namespace quorvane
