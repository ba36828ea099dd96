// A population and the runs made on it, for the Python package: one model built from the settings
// and a seed, runs back to back on it like the window's repeated "Start", and the pictures of the
// map and chart on demand. Pictures are not painted along with the runs: they are made, when first
// asked for, by a second model that repeats the set-up and the runs so far with painting (the
// results are the same bits), so runs that nobody draws cost nothing extra and need no Qt. Python
// threads may share a population: its calls take turns (callers let go of the interpreter lock
// first, since a run takes it back to look for Ctrl-C).
#pragma once

#include <QImage>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "RunCapture.h"
#include "qtcanvas/BoxPictures.h"
#include "experiment/ExperimentSettings.h"
#include "experiment/SavedPopulation.h"
#include "experiment/Sweep.h"
#include "model/Model.h"
#include "model/ModelSettings.h"
#include "model/Simulation.h"

namespace quorvane {

class TPopulation {
 public:
  // The population of the one item Settings describe (a seed from the clock when none is given),
  // built as a sweep's worker builds it. Throws TSettingsError when a setting is out of range.
  explicit TPopulation(TExperimentSettings Settings);
  // The population Saved holds, its history and all, as it was when saved (the caller has checked
  // it: DecodeState).
  explicit TPopulation(const TSavedPopulation& Saved);

  const TExperimentSettings& Settings() const { return Experiment; }
  const TSweepItem& Item() const { return First; }

  // What does not change after the set-up: the voters and the grid's counts and levels.
  const TModelState& State() const { return Simulation.State(); }
  // The parties' cells now, (column, row) for each.
  std::vector<int32_t> Cells();
  uint32_t Seed() const { return First.Seed; }
  uint64_t RunsMade() {
    const std::lock_guard<std::mutex> Guard(Turn);
    return RunCount;
  }

  // The whole population as it stands, to be saved (StateFile.h).
  TSavedPopulation Saved();
  // Party p to Cell by hand, between runs; kept in the history so the pictures show it. Throws
  // TSettingsError, nothing changed, when p or Cell is out of range.
  void MoveParty(int p, TCellPosition Cell);

  // One run on the population as it stands, its parties' rules as Rules names them (Settings.Rules
  // is Rules.ForParties()), its summary's long-run columns read as LongRun says. Poll is called at
  // every round and may throw: the run is then abandoned and the population is put back as it was
  // before it. Threads (1 or more) share each of the run's questions over the voters; the results are
  // the same bits for any number.
  std::shared_ptr<TRunRecord> Run(const TRunSettings& Settings, const TRuleSet& Rules, TLongRunSettings LongRun,
                                  const std::function<void()>& Poll, int Threads = 1);

  // The map box after the runs and moves so far, and the "Change of Votes" box as it stood after run
  // Number (1 for the first; 0 for the state right after the set-up; std::out_of_range for a run not
  // made). Poll as for Run.
  QImage MapImage(const std::function<void()>& Poll);
  QImage ChartImage(uint64_t Number, const std::function<void()>& Poll);
  // The movie frames of run Number (TMovieFrame: the chart and the map side by side, the round
  // under the chart): Take gets the start's frame, then the frame after every round, and returns
  // false to stop. Painted by the picture model, so they equal MapImage and ChartImage at the same
  // moments. std::out_of_range for a run not made; Poll as for Run.
  void Frames(uint64_t Number, const std::function<bool(const QImage& Frame, int Round)>& Take,
              const std::function<void()>& Poll);

 private:
  struct TPictureModel;

  // Brings the picture model up to event Number of the history; its chart at the end of every run on
  // the way is kept.
  void PaintUpTo(std::size_t Number, const std::function<void()>& Poll);
  TSweepItem ItemOf(const TPopulationEvent& Run) const;
  TSavedPopulation Origin() const;

  std::mutex Turn;
  TExperimentSettings Experiment;
  TSweepItem First;                 // the item the population was built from
  TPopulationSettings Population;  // what it builds
  TSimulation Simulation;
  std::vector<TPopulationEvent> History;  // every run and move since the set-up
  uint64_t RunCount = 0;                  // the runs of History
  std::shared_ptr<TPictureModel> Pictures;
};

}  // namespace quorvane
