// The rows that runs leave for the runner's three tables, kept as typed rows until a writer
// turns them into what it needs (CSV text, numpy columns). Moved from the recorder to the item's
// output and on to a writer, never copied row by row.
#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include "PartySummaryRow.h"
#include "RoundRow.h"
#include "RunSummaryRow.h"

namespace quorvane {

struct TTableRows {
  std::vector<TRoundRow> Rounds;              // --csv
  std::vector<TRunSummaryRow> Summaries;      // --summary
  std::vector<TPartySummaryRow> PartyRows;    // --party-summary

  bool Empty() const { return Rounds.empty() && Summaries.empty() && PartyRows.empty(); }

  // The memory the rows take, for the sweep's bound on what it holds.
  std::size_t Bytes() const {
    return Rounds.size() * sizeof(TRoundRow) + Summaries.size() * sizeof(TRunSummaryRow) +
           PartyRows.size() * sizeof(TPartySummaryRow);
  }

  void Clear() {
    Rounds.clear();
    Summaries.clear();
    PartyRows.clear();
  }

  // Appends More's rows after these and leaves More empty.
  void Take(TTableRows& More) {
    Append(Rounds, More.Rounds);
    Append(Summaries, More.Summaries);
    Append(PartyRows, More.PartyRows);
  }

 private:
  template <typename TRow>
  static void Append(std::vector<TRow>& To, std::vector<TRow>& From) {
    if (To.empty()) {
      std::swap(To, From);
    } else {
      To.insert(To.end(), std::make_move_iterator(From.begin()), std::make_move_iterator(From.end()));
    }
    From.clear();
  }
};

}  // namespace quorvane
