// A run's listener for the package: the runner's recorder makes the log lines and the tables' rows
// (so the package's log and rows are the runner's), and beside it the counts and cells of every
// round are kept as arrays for numpy. Poll is called at the start of every round and may throw to
// abandon the run (an interrupt from Python); the population then puts its state back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "experiment/RunRecorder.h"

namespace quorvane {

// What a run leaves for its Python object.
struct TRunRecord {
  uint64_t Number = 0;  // 1 for the population's first run
  TRunSettings Settings;  // as the run was made
  TRuleSet Rules;         // the parties' rules as the settings named them
  TLongRunSettings LongRun;  // how the summary's long-run columns were read off
  int PartyCount = 0;
  int32_t RoundsMade = 0;
  std::vector<double> Votes, LastVotes, Popularity;  // RoundsMade x PartyCount, round by round
  std::vector<int32_t> Cells;                        // (RoundsMade + 1) x PartyCount x (column, row)
  std::string Log;                                   // the runner's log of this run
  TTableRows Rows;                                   // the runner's rows of this run
};

class TRunCapture : public TRunListener {
 public:
  TRunCapture(TModel& Model, const TSweepItem& Item, TRunRecord& Record, TRunPainter* Painter,
              std::function<void()> Poll);

  void RoundStarted(int RoundNo) override;
  void LogLine(const std::string& Line) override { Recorder.LogLine(Line); }
  void CellRepainted(int Column, int Row) override { Recorder.CellRepainted(Column, Row); }
  void PartyDisc(int Party) override { Recorder.PartyDisc(Party); }
  void ChartColumn(int RoundNo) override { Recorder.ChartColumn(RoundNo); }
  void RoundCounted(int RoundNo) override;
  void RoundMoved(int RoundNo) override;
  void RoundEnded(int RoundNo) override { Recorder.RoundEnded(RoundNo); }
  // Told the end of every round (a movie's frame); see TRunRecorder::RoundShown.
  std::function<void(int RoundNo)>& RoundShown() { return Recorder.RoundShown; }

  // After the run: the recorder's log and rows into the record.
  void Finish();

 private:
  void KeepCells();

  const TModel& Model;
  TRunRecord& Record;
  TRunRecorder Recorder;
  std::function<void()> Poll;
};

}  // namespace quorvane
