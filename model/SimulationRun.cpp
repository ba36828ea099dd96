// The round loop in the order the window shows it: counter and shuffle, count, moves, chart column
// from round 2 on, end test at the end of the round (so a run makes at least one round). The model's
// engine is bound to the voters once, as the run starts: nothing can change them before it ends.
#include "SimulationRun.h"

#include "VoteCount.h"

namespace quorvane {

void TSimulationRun::ResetRun() {
  Finished = false;
  RoundNo = 0;
}

void TSimulationRun::NextRound() {
  ++RoundNo;
  Listener.RoundStarted(RoundNo);
  ShuffleOrder(Model.State, Model.Random, Order);
}

void TSimulationRun::CheckEnd() {
  if (RoundNo >= Settings.MaxRound) Finished = true;
  if (Model.State.VoterCount == 0) Finished = true;
  if (Settings.StopWhenStill && Still) Finished = true;
}

void TSimulationRun::ReportEnd() { Listener.LogLine("Normal End of Job"); }

void TSimulationRun::Run() {
  ResetRun();
  const TEngine::TRunBinding Binding(Model.Engine, Model.State);
  do {
    NextRound();
    CountVotes(Model, Settings, Listener);
    Listener.RoundCounted(RoundNo);
    Still = !MoveParties(Model, Listener, Order, Settings);
    Listener.RoundMoved(RoundNo);
    if (RoundNo >= 2) Listener.ChartColumn(RoundNo);
    Listener.RoundEnded(RoundNo);
    CheckEnd();
  } while (!Finished);
  ReportEnd();
}

}  // namespace quorvane
