// A population whole, as it stands between two runs: the model's state (voters, grid, parties with
// their cells, votes and popularity weights, the decision rules' memory), the generator's state, and
// its history: how it was set up and every run and move made on it since. Runs on a model put back
// from it go on exactly as they would have on the population it was taken from, since a run reads
// nothing else between rounds (the round counter and the move order are made afresh by every run,
// and the engine's memory answers only pure functions of the state). The history is what the
// pictures need: the map and the chart are painted over the population's whole life, so they are
// made again by repeating the set-up and the history on a second model (ReplayHistory), which gives
// the same bits as the original and is checked against the saved state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ExperimentSettings.h"
#include "RuleSet.h"
#include "Sweep.h"
#include "model/Model.h"
#include "model/ModelSettings.h"
#include "model/RunListener.h"
#include "model/Simulation.h"

namespace quorvane {

// How the population was set up: the values of its sweep item and the settings that built it.
struct TPopulationOrigin {
  uint32_t Seed = 0;
  TDistribution Distribution = TDistribution::Unimodal;  // not used when FromFile
  bool FromFile = false;  // the voters were given (a file or an array); they are the state's voters
  int32_t VoterCount = 0;
  int PartyCount = 0;
  std::vector<TCellPosition> StartCells;  // empty: drawn
  std::string ElectoratePath, ElectorateSha256;  // of an electorate file, as given; empty otherwise
  friend bool operator==(const TPopulationOrigin&, const TPopulationOrigin&) = default;
};

// One thing done to a population after its set-up: a run, or a party moved by hand.
struct TPopulationEvent {
  enum class TKind : uint8_t { Run = 1, Move = 2 };
  TKind Kind = TKind::Run;
  TRunSettings Run{};   // a run's settings
  TRuleSet Rules{};     // and its rules as they were named
  int Party = 0;        // a move's party, 1 .. PartyCount
  TCellPosition Cell{};  // and its new cell
  friend bool operator==(const TPopulationEvent&, const TPopulationEvent&) = default;
};

struct TSavedPopulation {
  TPopulationOrigin Origin;
  TModelState State;  // InPlay: no voter stored beyond VoterCount
  std::vector<uint32_t> RandomWords;  // TRandom::StateWords
  std::vector<TPopulationEvent> History;

  uint64_t RunsMade() const;
  friend bool operator==(const TSavedPopulation&, const TSavedPopulation&) = default;
};

// State with the voters' storage cut to the voters in play (the window's 10,000 at least), so that
// two states of one population compare equal whatever storage an earlier population left.
TModelState InPlay(const TModelState& State);

// The origin of the population the one item of Settings builds (PopulationOf).
TPopulationOrigin OriginOf(const TExperimentSettings& Settings, const TSweepItem& Item);

// Model's population with its origin and history.
TSavedPopulation CapturePopulation(const TModel& Model, const TPopulationOrigin& Origin,
                                   const std::vector<TPopulationEvent>& History);

// Puts Saved's state and stream into Model (its engine keeps its settings; what it remembers is
// bound to voters and is dropped when they differ).
void RestorePopulation(TModel& Model, const TSavedPopulation& Saved);

// The population settings that set Saved up again (its voters given as they are, when they were).
TPopulationSettings OriginSettings(const TSavedPopulation& Saved);

// The sweep item of the population: its origin's values, and the first values of the other axes.
TSweepItem OriginItem(const TPopulationOrigin& Origin);

// Party p to Cell as a move by hand: the state's cells and the grid's marks change as a run's move
// changes them, and Listener hears the repainted cell and the disc. Throws TSettingsError when p is
// not a party of the population (1 .. PartyCount) or Cell not a cell of the grid. Returns the move as a
// population's history records it.
TPopulationEvent MovePartyByHand(TModelState& State, TRunListener& Listener, int p, TCellPosition Cell);

// Sets Saved's population up on Simulation again (then calls AfterSetUp, when given: the pictures'
// reset) and repeats its history, every event told to Listener (a painter's, for the pictures);
// false when the result is not Saved's state and stream, which only a file whose history does not
// belong to its state can cause.
bool ReplayHistory(TSimulation& Simulation, const TSavedPopulation& Saved, TRunListener& Listener,
                   const std::function<void()>& AfterSetUp = {});

}  // namespace quorvane
