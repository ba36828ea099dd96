// The set-up and the run are the model's own functions; what is added here is only what every front
// end used to do around them by itself, in the same order: the settings checked before anything is
// touched, the parties' counts cleared before a set-up, the round loop made with the run's settings.
#include "Simulation.h"

#include "PopulationSetup.h"
#include "SimulationRun.h"

namespace quorvane {

TSimulation::TSimulation(const TEngineSettings& Engine) : TheModel(std::make_unique<TModel>()) {
  TheModel->Engine.Settings = Engine;
}

void TSimulation::NewPopulation(const TPopulationSettings& Settings, uint32_t Seed) { Build(Settings, Seed); }

uint32_t TSimulation::NewPopulation(const TPopulationSettings& Settings) { return Build(Settings, std::nullopt); }

uint32_t TSimulation::Build(const TPopulationSettings& Settings, std::optional<uint32_t> Seed) {
  CheckPopulationSettings(Settings);  // before the counts are cleared: a refusal touches nothing
  TheModel->State.Parties = {};
  TEngine& Engine = TheModel->Engine;
  const int32_t Drawn = Settings.Electorate ? 0 : Settings.VoterCount;
  if (!Engine.CanShare(Drawn)) return StartupValues(TheModel->State, TheModel->Random, Settings, Seed);
  const TTeamWork Team = [&](const std::function<void(bool)>& Work) { Engine.RunTeam(Drawn, Work); };
  return StartupValues(TheModel->State, TheModel->Random, Settings, Seed, &Team);
}

TRunResult TSimulation::Run(const TRunSettings& Settings, TRunListener& Listener) {
  if (RunSettingsFault(Settings)) return {};
  TSimulationRun Loop(*TheModel, Settings, Listener);
  Loop.Run();
  return {true, Loop.RoundNo};
}

TRunResult TSimulation::Run(const TRunSettings& Settings) {
  TRunListener Nobody;
  return Run(Settings, Nobody);
}

}  // namespace quorvane
