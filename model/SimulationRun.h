// One run of the settings' rounds on the population as it stands: the round loop behind TSimulation.
// The run's variables live in a TSimulationRun made afresh by every run, and its steps are that
// object's methods, so nothing of a run survives it except what it wrote into the model and told
// its listener. Its settings are fixed when it is made; it reads nothing else while it runs.
#pragma once

#include "Model.h"
#include "ModelSettings.h"
#include "PartyMovement.h"
#include "RunListener.h"

namespace quorvane {

class TSimulationRun {
 public:
  // Settings must be in range (CheckRunSettings); TSimulation checks them first.
  TSimulationRun(TModel& Model, const TRunSettings& Settings, TRunListener& Listener)
      : Model(Model), Settings(Settings), Listener(Listener) {}

  // Runs every round and logs "Normal End of Job".
  void Run();

  int32_t RoundNo = 0;
  bool Finished = false;
  TOrder Order{};

 private:
  void ResetRun();
  void NextRound();
  void CheckEnd();
  void ReportEnd();

  TModel& Model;
  const TRunSettings& Settings;
  TRunListener& Listener;
  bool Still = false;  // no party changed its cell in the round just made
};

}  // namespace quorvane
