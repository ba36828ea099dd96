// One run of the chosen number of rounds on the population as it stands. The run's four variables
// live in a TSimulationRun made afresh by every call, and its steps are that object's methods, so
// nothing of a run survives it except what it wrote into the model and the display.
#pragma once

#include "Model.h"
#include "ModelSettings.h"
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

  // A run of any number of rounds, and optionally one that ends once the parties stand still. The
  // rounds come from Settings rather than from the display's menu; the popularity rule is still read
  // through the display at every count, so Settings.PopularityRule is the display's to return.
  TSimulationRun(TModel& Model, TRunDisplay& Display, const TRunSettings& Settings, TRunObserver* Observer = nullptr)
      : Model(Model), Display(Display), Observer(Observer), Rounds(Settings.MaxRound),
        StopWhenStill(Settings.StopWhenStill) {}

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
  int32_t Rounds = 0;  // 0: from the display's "Rounds"
  bool StopWhenStill = false;
  bool Still = false;  // no party changed its cell in the round just made
};

inline bool RunSimulation(TModel& Model, TRunDisplay& Display, TRunObserver* Observer = nullptr) {
  return TSimulationRun(Model, Display, Observer).Run();
}

// A run of open settings; throws TSettingsError when they are out of range.
inline bool RunSimulation(TModel& Model, TRunDisplay& Display, const TRunSettings& Settings,
                          TRunObserver* Observer = nullptr) {
  CheckRunSettings(Settings);
  return TSimulationRun(Model, Display, Settings, Observer).Run();
}

}  // namespace quorvane
