// The one way into a simulation for every front end: a model, populations built on it and runs made
// on them. It owns the model so that set-up and run cannot drift apart between callers: each new
// population starts from parties with no earlier count, as a freshly started program's would, and
// each run takes every setting it reads from TRunSettings and tells a TRunListener what happens.
// The model sits behind a pointer so that its address, which pictures and listeners hold on to,
// outlives moves of the simulation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "Engine.h"
#include "Model.h"
#include "ModelSettings.h"
#include "RunListener.h"

namespace quorvane {

// What a run leaves its caller besides the model and what its listener heard.
struct TRunResult {
  bool Ran = false;        // false: the settings were out of range and nothing happened
  int32_t RoundsMade = 0;  // at least 1 when it ran
};

class TSimulation {
 public:
  explicit TSimulation(const TEngineSettings& Engine = {});

  // A new population from Settings and Seed. Throws TSettingsError, the model untouched, when a
  // setting is out of range.
  void NewPopulation(const TPopulationSettings& Settings, uint32_t Seed);
  // As above with a seed drawn from the clock; returns that seed.
  uint32_t NewPopulation(const TPopulationSettings& Settings);

  // One run on the population as it stands (runs follow one another on it, as repeated "Start"s
  // do). Settings out of range (see RunSettingsFault) start no run: Ran is false, the listener
  // hears nothing and the model is untouched.
  TRunResult Run(const TRunSettings& Settings, TRunListener& Listener);
  TRunResult Run(const TRunSettings& Settings);

  const TModelState& State() const { return TheModel->State; }
  // The whole model, for callers that paint from it, tune its engine or put back a state.
  TModel& Model() { return *TheModel; }
  const TModel& Model() const { return *TheModel; }

 private:
  // Checks Settings, clears the parties' counts and sets up; returns the seed used.
  uint32_t Build(const TPopulationSettings& Settings, std::optional<uint32_t> Seed);

  std::unique_ptr<TModel> TheModel;
};

}  // namespace quorvane
