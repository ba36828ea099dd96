// The arrays grow by one round at a time; a run of a million rounds reserves nothing up front, since
// a run that stops once the parties stand still may end long before its rounds setting.
#include "RunCapture.h"

namespace quorvane {

TRunCapture::TRunCapture(TModel& Model, const TSweepItem& Item, TRunRecord& Record, TRunPainter* Painter,
                         std::function<void()> Poll)
    : Model(Model),
      Record(Record),
      Recorder(Model, Item, {.Log = true, .Csv = true, .Summary = true, .PartySummary = true}, Painter,
               Record.LongRun),
      Poll(std::move(Poll)) {
  Record.PartyCount = Model.State.PartyCount;
  Recorder.BeginRun(Record.Number, static_cast<int>(Record.Number));
  KeepCells();
}

void TRunCapture::KeepCells() {
  for (int p = 1; p <= Record.PartyCount; ++p) {
    Record.Cells.push_back(Model.State.Parties[p].X);
    Record.Cells.push_back(Model.State.Parties[p].Y);
  }
}

void TRunCapture::RoundStarted(int RoundNo) {
  Recorder.RoundStarted(RoundNo);
  if (Poll) Poll();
}

void TRunCapture::RoundCounted(int RoundNo) {
  Recorder.RoundCounted(RoundNo);
  for (int p = 1; p <= Record.PartyCount; ++p) {
    const TParty& Party = Model.State.Parties[p];
    Record.Votes.push_back(Party.Votes);
    Record.LastVotes.push_back(Party.LastVotes);
    Record.Popularity.push_back(Party.Popularity);
  }
}

void TRunCapture::RoundMoved(int RoundNo) {
  Recorder.RoundMoved(RoundNo);
  KeepCells();
  Record.RoundsMade = RoundNo;
}

void TRunCapture::Finish() {
  Recorder.EndRun(Record.RoundsMade);
  Record.Log = std::move(Recorder.Log);
  Record.Rows = std::move(Recorder.Rows);
}

}  // namespace quorvane
