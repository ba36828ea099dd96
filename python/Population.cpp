// A run that is abandoned midway leaves the model's grid, parties, hunters' memory and stream as they
// were: they are copied before every run and put back on the way out. The voters are not touched by a
// run and keep their storage, since numpy arrays may be looking at it. The history (runs and moves)
// is what the picture model repeats, and what a saved population carries, so a loaded population's
// pictures are those of its whole life.
#include "Population.h"

#include <stdexcept>
#include <string>

#include "GuiApplication.h"
#include "display/PainterListener.h"
#include "qtcanvas/MovieFrame.h"

namespace quorvane {

struct TPopulation::TPictureModel {
  TPictureModel() : Pictures(Simulation.State()) {}
  TSimulation Simulation;
  TBoxPictures Pictures;  // reads Simulation's state
  std::size_t EventsPainted = 0;
  std::vector<QImage> Charts;  // Charts[k]: after k runs
};


TPopulation::TPopulation(TExperimentSettings Settings) : Experiment(std::move(Settings)) {
  Experiment.TakeSeedFromClock();
  First = TSweep(Experiment.Axes).At(0);
  Population = Experiment.PopulationOf(First);
  Simulation.Model().Engine.Settings.SetCacheBudget(Experiment.CacheBytes);
  Simulation.NewPopulation(Population, First.Seed);
}

TPopulation::TPopulation(const TSavedPopulation& Saved) {
  const TPopulationOrigin& Origin = Saved.Origin;
  Population = OriginSettings(Saved);
  TSweepAxes& Axes = Experiment.Axes;
  Axes.Seeds = {Origin.Seed};
  Axes.Distributions = {Origin.Distribution};
  Axes.Voters = {Origin.VoterCount};
  Axes.Parties = {Origin.PartyCount};
  Axes.FromFile = Origin.FromFile;
  if (Population.Electorate) Experiment.Electorate = std::make_shared<const TElectorate>(*Population.Electorate);
  Experiment.ElectoratePath = Origin.ElectoratePath;
  Experiment.ElectorateSha256 = Origin.ElectorateSha256;
  Experiment.StartCells = Origin.StartCells;
  First = OriginItem(Origin);
  Simulation.Model().Engine.Settings.SetCacheBudget(Experiment.CacheBytes);
  RestorePopulation(Simulation.Model(), Saved);
  History = Saved.History;
  RunCount = Saved.RunsMade();
}

TSweepItem TPopulation::ItemOf(const TPopulationEvent& Run) const {
  TSweepItem Of = First;
  Of.Rounds = Run.Run.MaxRound;
  Of.Popularity = Run.Run.Popularity;
  Of.Rules = Run.Rules;
  Of.VoteModel = Run.Run.VoteModel;
  return Of;
}

TSavedPopulation TPopulation::Saved() {
  const std::lock_guard<std::mutex> Guard(Turn);
  return CapturePopulation(Simulation.Model(), OriginOf(Experiment, First), History);
}

void TPopulation::MoveParty(int p, TCellPosition Cell) {
  const std::lock_guard<std::mutex> Guard(Turn);
  TRunListener Nobody;
  History.push_back(MovePartyByHand(Simulation.Model().State, Nobody, p, Cell));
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
                                             TLongRunSettings LongRun, const std::function<void()>& Poll,
                                             int Threads) {
  CheckRunSettings(RunSettings);
  if (Threads < 1) throw std::invalid_argument("threads: give 1 or more, not " + std::to_string(Threads));
  const std::lock_guard<std::mutex> Guard(Turn);
  Simulation.Model().Engine.Settings.Threads = Threads;
  auto Record = std::make_shared<TRunRecord>();
  Record->Number = RunCount + 1;
  Record->Settings = RunSettings;
  Record->Rules = Rules;
  Record->LongRun = LongRun;
  TPopulationEvent Made;
  Made.Run = RunSettings;
  Made.Rules = Rules;
  TModel& Model = Simulation.Model();
  TModelState& State = Model.State;
  const auto Grid = State.Grid;
  const auto Parties = State.Parties;
  const auto Hunters = State.Hunters;
  const TRandom Random = Model.Random;
  try {
    TRunCapture Capture(Model, ItemOf(Made), *Record, nullptr, Poll);
    Simulation.Run(RunSettings, Capture);
    Capture.Finish();
  } catch (...) {
    State.Grid = Grid;
    State.Parties = Parties;
    State.Hunters = Hunters;
    Model.Random = Random;
    throw;
  }
  History.push_back(Made);
  ++RunCount;
  return Record;
}

void TPopulation::PaintUpTo(std::size_t Number, const std::function<void()>& Poll) {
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
    while (Pictures->EventsPainted < Number) {
      const TPopulationEvent& Event = History[Pictures->EventsPainted];
      if (Event.Kind == TPopulationEvent::TKind::Move) {
        TPainterListener Painter(Pictures->Pictures.Painter());
        MovePartyByHand(Pictures->Simulation.Model().State, Painter, Event.Party, Event.Cell);
      } else {
        TRunRecord Unused;
        Unused.Number = Pictures->Charts.size();
        TRunCapture Capture(Pictures->Simulation.Model(), ItemOf(Event), Unused, &Pictures->Pictures.Painter(), Poll);
        Pictures->Simulation.Run(Event.Run, Capture);
        Pictures->Charts.push_back(Pictures->Pictures.Chart().copy());
      }
      ++Pictures->EventsPainted;
    }
    // A loaded population's history must give its state, or its pictures would be of another.
    if (Pictures->EventsPainted == History.size() &&
        (InPlay(Pictures->Simulation.State()) != InPlay(Simulation.State()) ||
         Pictures->Simulation.Model().Random.StateWords() != Simulation.Model().Random.StateWords()))
      throw std::runtime_error("the population's history does not lead to its state, so its pictures cannot be made");
  } catch (...) {
    Pictures.reset();  // half painted: made afresh next time
    throw;
  }
}

QImage TPopulation::MapImage(const std::function<void()>& Poll) {
  const std::lock_guard<std::mutex> Guard(Turn);
  PaintUpTo(History.size(), Poll);
  return Pictures->Pictures.Map().copy();
}

QImage TPopulation::ChartImage(uint64_t Number, const std::function<void()>& Poll) {
  const std::lock_guard<std::mutex> Guard(Turn);
  if (Number > RunCount) throw std::out_of_range("no run " + std::to_string(Number) + " was made");
  // The events up to the Number-th run.
  std::size_t Events = 0;
  for (uint64_t Runs = 0; Runs < Number; ++Events)
    if (History[Events].Kind == TPopulationEvent::TKind::Run) ++Runs;
  PaintUpTo(Events, Poll);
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
  std::vector<TPopulationEvent> Events;
  {
    const std::lock_guard<std::mutex> Guard(Turn);
    if (Number == 0 || Number > RunCount) throw std::out_of_range("no run " + std::to_string(Number) + " was made");
    uint64_t Runs = 0;
    for (std::size_t e = 0; Runs < Number; ++e) {
      Events.push_back(History[e]);
      if (History[e].Kind == TPopulationEvent::TKind::Run) ++Runs;
    }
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
    uint64_t k = 0;
    for (const TPopulationEvent& Event : Events) {
      if (Event.Kind == TPopulationEvent::TKind::Move) {
        TPainterListener Painter(Boxes.Painter());
        MovePartyByHand(Model->Simulation.Model().State, Painter, Event.Party, Event.Cell);
        continue;
      }
      TRunRecord Unused;
      Unused.Number = ++k;
      TRunCapture Capture(Model->Simulation.Model(), ItemOf(Event), Unused, &Boxes.Painter(), Poll);
      if (k == Number) {
        Show(0);
        Capture.RoundShown() = Show;
      }
      Model->Simulation.Run(Event.Run, Capture);
    }
  } catch (const TFramesStopped&) {
  }
}

}  // namespace quorvane
