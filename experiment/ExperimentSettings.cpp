// The mapping from an item to the engine's settings is kept here, beside the settings, because the
// runner's workers and the Python package's populations must build exactly the same population
// from the same item.
#include "ExperimentSettings.h"

#include <algorithm>
#include <thread>

#include "model/Random.h"

namespace quorvane {

TPopulationSettings TExperimentSettings::PopulationOf(const TSweepItem& Item) const {
  TPopulationSettings Population;
  Population.VoterCount = Item.VoterCount;
  Population.PartyCount = Item.PartyCount;
  if (Item.FromFile) {
    if (!Electorate) throw TSettingsError("the distribution is a file, but no electorate was given");
    Population.Electorate = *Electorate;
  } else {
    Population.Distribution = Item.Distribution;
  }
  Population.StartCells = StartCells;
  return Population;
}

TRunSettings TExperimentSettings::RunOf(const TSweepItem& Item) const {
  TRunSettings Run;
  Run.MaxRound = Item.Rounds;
  Run.Popularity = Item.Popularity;
  Run.StopWhenStill = StopWhenStill;
  Run.Trace = Trace;
  Run.Rules = Item.Rules.ForParties();
  Run.VoteModel = Item.VoteModel;
  return Run;
}

int TExperimentSettings::ThreadCount() const {
  if (Threads > 0) return Threads;
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MaxThreads);
}

void TExperimentSettings::TakeSeedFromClock() {
  SeedFromClock = Axes.Seeds.empty();
  if (SeedFromClock) Axes.Seeds = {TRandom().SeedFromClock()};
}

}  // namespace quorvane
