// Watches the runs of one sweep item and records them: the log lines as text, and typed rows for
// the tables (one per round and party, the summary row of each run and its rows per party), which
// writers turn into CSV text or columns. It is the run's listener for the runner:
// the item names the settings in the rows, the round counter is not shown anywhere, and the cells, discs and
// chart columns go to an optional painter (the pictures' boxes), the end of each round to an optional
// frame taker.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "LongRunOutcomes.h"
#include "Sweep.h"
#include "TableRows.h"
#include "display/RunPainter.h"
#include "model/Model.h"
#include "model/RunListener.h"

namespace quorvane {

class TRunRecorder : public TRunListener {
 public:
  struct TWants {
    bool Log = false, Csv = false, Summary = false, PartySummary = false;
  };

  TRunRecorder(TModel& Model, const TSweepItem& Item, TWants Wants, TRunPainter* Painter,
               TLongRunSettings LongRun = {})
      : Model(Model), Item(Item), Wants(Wants), Painter(Painter), LongRun(LongRun) {}

  // Before each run: its number in the whole sweep and in this item's sequence.
  void BeginRun(uint64_t RunNumber, int RunInSequence);
  // After each run of RoundsMade rounds: appends the summary rows.
  void EndRun(int32_t RoundsMade);

  std::string Log;
  TTableRows Rows;

  void LogLine(const std::string& Line) override;
  void CellRepainted(int Column, int Row) override;
  void PartyDisc(int Party) override;
  void ChartColumn(int RoundNo) override;

  void RoundStarted(int RoundNo) override;
  void RoundCounted(int RoundNo) override;
  void RoundMoved(int RoundNo) override;
  void RoundEnded(int RoundNo) override;

  // Told the end of every round, once the painter has its moves and chart column: a movie's frame.
  std::function<void(int RoundNo)> RoundShown;

 private:
  // The block of settings that opens every row.
  TRowSettings Settings() const;

  TModel& Model;  // read, and its engine asked the summary's distances
  TSweepItem Item;
  TWants Wants;
  TRunPainter* Painter;
  TLongRunSettings LongRun;
  TLongRunTracker Tracker;  // for the summary row's long-run columns
  uint64_t RunNumber = 0;
  int RunInSequence = 0;
  std::array<TParty, MaxParties + 1> Counted{};  // the parties as the round's count left them
  std::array<TParty, MaxParties + 1> Started{};  // the parties as the run found them
  int FirstStillRound = 0;                       // 0: every round had a move
  // For the parties' mean shares: the sum over the run's counts so far of each party's votes over
  // the count's turnout, and the number of counts.
  std::array<double, MaxParties + 1> ShareSums{};
  int Counts = 0;
};

}  // namespace quorvane
