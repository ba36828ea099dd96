// One run of the chosen number of rounds on the population as it stands. The run's four variables
// live in a TSimulationRun made afresh by every call, and its steps are that object's methods, so
// nothing of a run survives it except what it wrote into the model and the display.
#pragma once

#include "Model.h"
#include "PartyMovement.h"
#include "RunDisplay.h"
#include "RunObserver.h"

namespace quorvane {

// Rounds for the selected index of "Rounds": 0 -> 20, 1 -> 50, 2 -> 100, 3 -> 200; 0 otherwise.
int RoundsForIndex(int Index);

class TSimulationRun {
 public:
  TSimulationRun(TModel& Model, TRunDisplay& Display, TRunObserver* Observer = nullptr)
      : Model(Model), Display(Display), Observer(Observer) {}

  // Runs every round and logs "Normal End of Job". A rounds setting outside the four choices
  // cannot come from the window; the run then refuses to start and returns false.
  bool Run();

  int32_t MaxRound = 0;
  int32_t RoundNo = 0;
  bool Finished = false;
  TOrder Order{};

 private:
  bool SetRounds();
  void ResetRun();
  void NextRound();
  void CheckEnd();
  void ReportEnd();

  TModel& Model;
  TRunDisplay& Display;
  TRunObserver* Observer;
};

inline bool RunSimulation(TModel& Model, TRunDisplay& Display, TRunObserver* Observer = nullptr) {
  return TSimulationRun(Model, Display, Observer).Run();
}

}  // namespace quorvane
