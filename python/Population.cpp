// A run that is abandoned midway leaves the model's grid, parties and stream as they were: they are
// copied before every run and put back on the way out. The voters are not touched by a run and keep
// their storage, since numpy arrays may be looking at it.
#include "Population.h"

#include <stdexcept>
#include <string>

#include "GuiApplication.h"
#include "qtcanvas/MovieFrame.h"

namespace quorvane {

struct TPopulation::TPictureModel {
  TPictureModel() : Pictures(Simulation.State()) {}
  TSimulation Simulation;
  TBoxPictures Pictures;  // reads Simulation's state
  uint64_t RunsPainted = 0;
  std::vector<QImage> Charts;  // Charts[k]: after k runs
};

TPopulation::TPopulation(TExperimentSettings Settings) : Experiment(std::move(Settings)) {
  Experiment.TakeSeedFromClock();
  First = TSweep(Experiment.Axes).At(0);
  Population = Experiment.PopulationOf(First);
  Simulation.Model().Engine.Settings.SetCacheBudget(Experiment.CacheBytes);
  Simulation.NewPopulation(Population, First.Seed);
}

TSweepItem TPopulation::ItemOf(const TRunMade& Run) const {
  TSweepItem Of = First;
  Of.Rounds = Run.Settings.MaxRound;
  Of.Popularity = Run.Settings.Popularity;
  Of.Rules = Run.Rules;
  Of.VoteModel = Run.Settings.VoteModel;
  return Of;
}

std::vector<int32_t> TPopulation::Cells() {
  const std::lock_guard<std::mutex> Guard(Turn);
  std::vector<int32_t> Cells;
  for (int p = 1; p <= Simulation.State().PartyCount; ++p) {
    Cells.push_back(Simulation.State().Parties[p].X);
    Cells.push_back(Simulation.State().Parties[p].Y);
  }
  return Cells;
}

std::shared_ptr<TRunRecord> TPopulation::Run(const TRunSettings& RunSettings, const TRuleSet& Rules,
                                             const std::function<void()>& Poll) {
  CheckRunSettings(RunSettings);
  const std::lock_guard<std::mutex> Guard(Turn);
  auto Record = std::make_shared<TRunRecord>();
  Record->Number = Runs.size() + 1;
  Record->Settings = RunSettings;
  Record->Rules = Rules;
  const TRunMade Made{RunSettings, Rules};
  TModel& Model = Simulation.Model();
  TModelState& State = Model.State;
  const auto Grid = State.Grid;
  const auto Parties = State.Parties;
  const TRandom Random = Model.Random;
  try {
    TRunCapture Capture(Model, ItemOf(Made), *Record, nullptr, Poll);
    Simulation.Run(RunSettings, Capture);
    Capture.Finish();
  } catch (...) {
    State.Grid = Grid;
    State.Parties = Parties;
    Model.Random = Random;
    throw;
  }
  Runs.push_back(Made);
  return Record;
}

void TPopulation::PaintUpTo(uint64_t Number, const std::function<void()>& Poll) {
  if (!Pictures) {
    EnsureGuiApplication();
    auto Fresh = std::make_shared<TPictureModel>();
    Fresh->Simulation.Model().Engine.Settings.SetCacheBudget(Simulation.Model().Engine.Settings.CacheBytes);
    Fresh->Simulation.NewPopulation(Population, First.Seed);
    Fresh->Pictures.Reset();
    Fresh->Charts.push_back(Fresh->Pictures.Chart().copy());
    Pictures = std::move(Fresh);
  }
  try {
    while (Pictures->RunsPainted < Number) {
      const TRunMade& Made = Runs[Pictures->RunsPainted];
      TRunRecord Unused;
      Unused.Number = Pictures->RunsPainted + 1;
      TRunCapture Capture(Pictures->Simulation.Model(), ItemOf(Made), Unused, &Pictures->Pictures.Painter(), Poll);
      Pictures->Simulation.Run(Made.Settings, Capture);
      Pictures->Charts.push_back(Pictures->Pictures.Chart().copy());
      ++Pictures->RunsPainted;
    }
  } catch (...) {
    Pictures.reset();  // half painted: made afresh next time
    throw;
  }
}

QImage TPopulation::MapImage(const std::function<void()>& Poll) {
  const std::lock_guard<std::mutex> Guard(Turn);
  PaintUpTo(Runs.size(), Poll);
  return Pictures->Pictures.Map().copy();
}

QImage TPopulation::ChartImage(uint64_t Number, const std::function<void()>& Poll) {
  const std::lock_guard<std::mutex> Guard(Turn);
  if (Number > Runs.size()) throw std::out_of_range("no run " + std::to_string(Number) + " was made");
  PaintUpTo(Number, Poll);
  return Pictures->Charts[Number];
}

}  // namespace quorvane

namespace quorvane {

namespace {

// Thrown through the run by a frame taker that wants no more frames.
struct TFramesStopped {};

}  // namespace

void TPopulation::Frames(uint64_t Number, const std::function<bool(const QImage& Frame, int Round)>& Take,
                         const std::function<void()>& Poll) {
  // The runs up to Number are copied under the lock and painted on a model of the frames' own, so
  // a caller that takes frames slowly (a Python iterator) never holds up the population's calls.
  std::vector<TRunMade> Made;
  {
    const std::lock_guard<std::mutex> Guard(Turn);
    if (Number == 0 || Number > Runs.size()) throw std::out_of_range("no run " + std::to_string(Number) + " was made");
    Made.assign(Runs.begin(), Runs.begin() + static_cast<std::ptrdiff_t>(Number));
  }
  EnsureGuiApplication();
  auto Model = std::make_unique<TPictureModel>();
  Model->Simulation.Model().Engine.Settings.SetCacheBudget(Experiment.CacheBytes);
  Model->Simulation.NewPopulation(Population, First.Seed);
  Model->Pictures.Reset();
  TBoxPictures& Boxes = Model->Pictures;
  QImage Frame;
  const auto Show = [&](int Round) {
    TMovieFrame::ComposeInto(Frame, Boxes, TMovieFrame::Caption(Round));
    if (!Take(Frame, Round)) throw TFramesStopped{};
  };
  try {
    for (uint64_t k = 1; k <= Number; ++k) {
      TRunRecord Unused;
      Unused.Number = k;
      TRunCapture Capture(Model->Simulation.Model(), ItemOf(Made[k - 1]), Unused, &Boxes.Painter(), Poll);
      if (k == Number) {
        Show(0);
        Capture.RoundShown() = Show;
      }
      Model->Simulation.Run(Made[k - 1].Settings, Capture);
    }
  } catch (const TFramesStopped&) {
  }
}

}  // namespace quorvane
