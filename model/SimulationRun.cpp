// The round loop in the order the window shows it: counter and shuffle, count, moves, chart column
// from round 2 on, end test at the end of the round (so a run makes at least one round). The model's
// engine is bound to the voters once, as the run starts: nothing can change them before it ends.
#include "SimulationRun.h"

#include "VoteCount.h"

namespace quorvane {

int RoundsForIndex(int Index) {
  switch (Index) {
    case 0: return 20;
    case 1: return 50;
    case 2: return 100;
    case 3: return 200;
    default: return 0;
  }
}

bool TSimulationRun::SetRounds() {
  MaxRound = Rounds > 0 ? Rounds : RoundsForIndex(Display.RoundsSetting());
  return MaxRound > 0;
}

void TSimulationRun::ResetRun() {
  Finished = false;
  RoundNo = 0;
}

void TSimulationRun::NextRound() {
  ++RoundNo;
  Display.ShowRound(RoundNo);
  ShuffleOrder(Model.State, Model.Random, Order);
}

void TSimulationRun::CheckEnd() {
  if (RoundNo >= MaxRound) Finished = true;
  if (Model.State.VoterCount == 0) Finished = true;
  if (StopWhenStill && Still) Finished = true;
}

void TSimulationRun::ReportEnd() { Display.AddLogLine("Normal End of Job"); }

bool TSimulationRun::Run() {
  if (!SetRounds()) return false;
  ResetRun();
  const TEngine::TRunBinding Binding(Model.Engine, Model.State);
  do {
    NextRound();
    CountVotes(Model, Display);
    if (Observer) Observer->RoundCounted(RoundNo);
    Still = !MoveParties(Model, Display, Order);
    if (Observer) Observer->RoundMoved(RoundNo);
    if (RoundNo >= 2) Display.PaintChartColumn(RoundNo);
    CheckEnd();
  } while (!Finished);
  ReportEnd();
  return true;
}

}  // namespace quorvane
