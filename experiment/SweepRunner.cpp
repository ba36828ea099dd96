// Workers take item numbers from one counter and park their output in a map; the calling thread
// writes the next item as soon as it is there. A worker does not start an item more than Window
// items ahead of the writer, and an item that has gathered more than PieceBytes of log and rows
// waits until it is the next to be written and then writes them itself (the calling thread is
// only waiting for that item meanwhile), which bounds what is held in memory.
//
// Threads not busy with items of their own help the runs still going: the threads beyond the items'
// number from the start (all but one, for a single run), and every worker once no item is left to
// start, serve one crew that every worker's engine shares its large questions with (WorkCrew.h). The
// engine adds every total in voter order whoever worked its blocks out, so the output is the same.
#include "SweepRunner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <pthread.h>

#include "TableCsv.h"
#include "display/PainterListener.h"
#include "model/PartyRule.h"
#include "model/Simulation.h"

namespace quorvane {

namespace {

// The loaded population on Simulation, its parties then moved to Start (when given), the moves
// added to History. With pictures, the population's history is first repeated onto them, so they
// show its whole life as they would have without the save. Empty, or what went wrong.
std::string StartFromState(TSimulation& Simulation, const TSavedPopulation& Saved,
                           const std::vector<TCellPosition>& Start, TRunPictures* Pictures,
                           std::vector<TPopulationEvent>& History) {
  History = Saved.History;
  TRunListener Nobody;
  TRunListener* Listener = &Nobody;
  std::unique_ptr<TPainterListener> Painting;
  if (Pictures) {
    Painting = std::make_unique<TPainterListener>(Pictures->Painter());
    Listener = Painting.get();
    if (!ReplayHistory(Simulation, Saved, *Listener, [Pictures] { Pictures->Reset(); }))
      return "the state file's history does not lead to its state, so its pictures cannot be made";
  }
  RestorePopulation(Simulation.Model(), Saved);
  TModelState& State = Simulation.Model().State;
  for (int p = 1; p <= static_cast<int>(Start.size()) && p <= State.PartyCount; ++p) {
    const TCellPosition Cell = Start[static_cast<std::size_t>(p) - 1];
    if (CellOf(State, p) == Cell) continue;
    History.push_back(MovePartyByHand(State, *Listener, p, Cell));
  }
  return {};
}

// Writes the bytes of Saved's file to Path; empty, or what went wrong.
std::string SaveState(const std::string& Path, const TSavedPopulation& Saved, const TStateDigest& Digest) {
  const std::string Bytes = EncodeState(Saved, Digest);
  std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
  Out.close();
  if (!Out) return "--save-state: the state could not be written";
  return {};
}

}  // namespace

bool WantsPictures(const TSweepPlan& Plan) {
  return Plan.RunPicturePaths || !Plan.LastMapPath.empty() || !Plan.LastChartPath.empty() || !Plan.MoviePath.empty() ||
         Plan.RunMoviePath;
}

TItemOutput RunItem(const TSweepPlan& Plan, const TCancellation& Cancellation, const TSweepItem& Item,
                    TSimulation& Simulation, TRunPictures* Pictures, const TPieceSink& Pieces) {
  TItemOutput Output;
  // Each item starts as a fresh program would (the simulation's new population has no earlier count
  // in Votes and LastVotes), whatever item this thread's model ran before.
  // Settings out of range (a caller other than the command line, which checks them first) stop
  // the sweep with the model's message rather than end a worker thread.
  const TExperimentSettings& Settings = *Plan.Settings;
  const TRunSettings RunSettings = Settings.RunOf(Item);
  // The history is kept only when the state is to be saved: a long item would otherwise hold
  // one entry per run for nothing.
  const bool KeepsHistory = !Plan.SaveStatePath.empty();
  std::vector<TPopulationEvent> History;
  TPopulationOrigin Origin;
  try {
    CheckRunSettings(RunSettings);
    if (Settings.LoadedState) {
      Origin = Settings.LoadedState->Origin;
      Output.Error = StartFromState(Simulation, *Settings.LoadedState, Settings.StartCells, Pictures, History);
      if (!Output.Error.empty()) return Output;
    } else {
      Simulation.NewPopulation(Settings.PopulationOf(Item), Item.Seed);
      Origin = OriginOf(Settings, Item);
      if (Pictures) Pictures->Reset();
    }
  } catch (const TSettingsError& Fault) {
    Output.Error = Fault.what();
    return Output;
  }
  TRunRecorder Recorder(Simulation.Model(), Item, Plan.Wants, Pictures ? &Pictures->Painter() : nullptr,
                        Settings.LongRun);
  // Rows made into text after each run leave their vectors empty but allocated; the thread keeps
  // them for its next item rather than fault fresh pages in for every item.
  static thread_local TTableRows SpareRows;
  if (Plan.RowsAsText) std::swap(Recorder.Rows, SpareRows);
  const bool LastItem = Item.Index + 1 == Plan.Range.Last;
  const auto TakeRecorded = [&] {
    Output.Log += Recorder.Log;
    Recorder.Log.clear();
    if (Plan.RowsAsText) {
      AppendCsv(Output.Csv, Recorder.Rows.Rounds);
      AppendCsv(Output.Summary, Recorder.Rows.Summaries);
      AppendCsv(Output.PartySummary, Recorder.Rows.PartyRows);
      Recorder.Rows.Clear();
    } else {
      Output.Rows.Take(Recorder.Rows);
    }
  };
  // A movie's frames: the start of each run, then the end of every round; the first problem stops
  // the frames and then the item.
  const bool WholeMovie = Pictures && !Plan.MoviePath.empty();
  std::string MovieError;
  if (WholeMovie) MovieError = Pictures->OpenMovie(Plan.MoviePath, Plan.MovieFps);
  for (int k = 1; k <= Settings.Runs && !Cancellation.Cancelled() && MovieError.empty(); ++k) {
    const uint64_t RunNumber = Item.Index * static_cast<uint64_t>(Settings.Runs) + k;
    const bool RunMovie = Pictures && Plan.RunMoviePath;
    if (RunMovie) MovieError = Pictures->OpenMovie(Plan.RunMoviePath(RunNumber), Plan.MovieFps);
    if (WholeMovie || RunMovie) {
      const int CaptionRun = WholeMovie && Settings.Runs > 1 ? k : 0;
      if (MovieError.empty()) MovieError = Pictures->AddFrame(0, CaptionRun);
      Recorder.RoundShown = [&MovieError, Pictures, CaptionRun](int RoundNo) {
        if (MovieError.empty()) MovieError = Pictures->AddFrame(RoundNo, CaptionRun);
      };
    }
    Recorder.BeginRun(RunNumber, k);
    Recorder.EndRun(Simulation.Run(RunSettings, Recorder).RoundsMade);
    Recorder.RoundShown = {};
    if (RunMovie && MovieError.empty()) MovieError = Pictures->CloseMovie();
    if (!MovieError.empty()) {
      Output.Error = MovieError;
      break;
    }
    if (KeepsHistory) {
      TPopulationEvent Made;
      Made.Run = RunSettings;
      Made.Rules = Item.Rules;
      History.push_back(Made);
      if (LastItem && k == Settings.Runs) {
        Output.Error = SaveState(Plan.SaveStatePath, CapturePopulation(Simulation.Model(), Origin, History),
                                 Plan.StateDigest);
        if (!Output.Error.empty()) break;
      }
    }
    if (Pictures) {
      std::vector<std::string> Errors;
      if (Plan.RunPicturePaths) {
        const TPicturePaths Paths = Plan.RunPicturePaths(RunNumber);
        Errors = Pictures->Save(Paths.Map, Paths.Chart);
      }
      if (Errors.empty() && LastItem && k == Settings.Runs) Errors = Pictures->Save(Plan.LastMapPath, Plan.LastChartPath);
      if (!Errors.empty()) {
        Output.Error = Errors.front();
        break;
      }
    }
    if (Plan.RunsFinished) Plan.RunsFinished->fetch_add(1, std::memory_order_relaxed);
    TakeRecorded();
    if (Pieces && !Pieces(Output)) break;
  }
  if (!MovieError.empty() && Output.Error.empty()) Output.Error = MovieError;
  // A movie of every run ends only with the item, and only when all of it was made.
  if (WholeMovie && Output.Error.empty() && !Cancellation.Cancelled()) Output.Error = Pictures->CloseMovie();
  TakeRecorded();
  if (Plan.RowsAsText) std::swap(Recorder.Rows, SpareRows);
  return Output;
}

namespace {

// One sweep in progress: the workers, the items they have finished and the writer's place. Every
// member below Lock is guarded by it.
class TSweepDriver {
 public:
  TSweepDriver(const TSweepPlan& Plan, const TCancellation& Cancellation, const TItemSink& Sink)
      : Plan(Plan), Cancellation(Cancellation), Sink(Sink),
        AllThreads(Plan.Settings->ThreadCount()),
        Threads(static_cast<int>(std::min<uint64_t>(AllThreads, Plan.Range.Last - Plan.Range.First))),
        Window(4 * static_cast<uint64_t>(Threads) + 4), NextToStart(Plan.Range.First),
        NextToWrite(Plan.Range.First) {}

  TSweepEnd Run(std::string& Error) {
    std::vector<std::thread> Workers;
    for (int t = 0; t < Threads; ++t) Workers.emplace_back([this] { Work(); });
    for (int t = Threads; t < AllThreads; ++t) Workers.emplace_back([this] {
      BlockStopRequests();
      Help();
    });
    const TSweepEnd End = WriteInOrder(Error);
    StopWorkers();
    for (auto& Worker : Workers) Worker.join();
    return End;
  }

 private:
  // Requests to stop go to the thread that started the sweep, which may be blocked writing (a full
  // pipe) and is woken only by a signal delivered to it.
  static void BlockStopRequests() {
    sigset_t Requests;
    sigemptyset(&Requests);
    for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&Requests, Signal);
    pthread_sigmask(SIG_BLOCK, &Requests, nullptr);
  }

  // A thread with no item of its own: helps the others' runs until the sweep stops.
  void Help() {
    Crew.Serve([this] { return Stop.load(); });
  }

  // A worker: one simulation for its life, items taken from one counter, none more than Window
  // ahead of the writer, each parked in Finished when done; then a helper of the runs still going.
  void Work() {
    BlockStopRequests();
    {
      TEngineSettings Engine;
      Engine.SetCacheBudget(Plan.Settings->CacheBytes);
      Engine.Threads = AllThreads;
      TSimulation Simulation(Engine);
      Simulation.Model().Engine.ShareCrew(&Crew);
      WorkOn(Simulation);
    }
    Help();
  }

  void WorkOn(TSimulation& Simulation) {
    std::unique_ptr<TRunPictures> Pictures;
    if (WantsPictures(Plan) && Plan.Pictures) Pictures = Plan.Pictures(Simulation.Model());
    while (!Stop && !Cancellation.Cancelled()) {
      const uint64_t Index = NextToStart.fetch_add(1);
      if (Index >= Plan.Range.Last) break;
      {
        std::unique_lock<std::mutex> Guard(Lock);
        Changed.wait(Guard, [&] { return Stop || Index < NextToWrite + Window; });
        if (Stop) break;
      }
      TItemOutput Output = RunItem(Plan, Cancellation, Plan.Sweep->At(Index), Simulation, Pictures.get(),
                                   [&](TItemOutput& Gathered) { return Piece(Index, Gathered); });
      {
        std::lock_guard<std::mutex> Guard(Lock);
        Finished.emplace(Index, std::move(Output));
      }
      Changed.notify_all();
    }
  }

  // Offered an item's log and rows after each of its runs: beyond the bound, waits for the item's
  // turn and hands them over itself.
  bool Piece(uint64_t Index, TItemOutput& Output) {
    if (Output.Bytes() < Plan.PieceBytes) return true;
    {
      std::unique_lock<std::mutex> Guard(Lock);
      while (!Stop && NextToWrite != Index) {
        if (Cancellation.Cancelled()) return false;
        Changed.wait_for(Guard, std::chrono::milliseconds(100));
      }
      if (Stop) return false;
    }
    if (Cancellation.Cancelled()) return false;
    std::string SinkError;
    if (!Sink(Output, SinkError)) {
      {
        std::lock_guard<std::mutex> Guard(Lock);
        WorkerError = SinkError;
        Stop = true;
      }
      Changed.notify_all();
      return false;
    }
    Output.Clear();
    return true;
  }

  // The calling thread: the next item to write once it is there, in sweep order, until the slice
  // is written, a worker or the sink fails, or the sweep is cancelled.
  TSweepEnd WriteInOrder(std::string& Error) {
    while (NextToWrite < Plan.Range.Last) {
      TItemOutput Output;
      if (Plan.Heartbeat) Plan.Heartbeat();
      {
        std::unique_lock<std::mutex> Guard(Lock);
        Changed.wait_for(Guard, std::chrono::milliseconds(100),
                         [&] { return Stop || Finished.count(NextToWrite) > 0; });
        if (Stop) {
          Error = WorkerError;
          return TSweepEnd::Failed;
        }
        if (Cancellation.Cancelled()) return TSweepEnd::Cancelled;
        const auto Found = Finished.find(NextToWrite);
        if (Found == Finished.end()) continue;
        Output = std::move(Found->second);
        Finished.erase(Found);
      }
      if (Cancellation.Cancelled()) return TSweepEnd::Cancelled;
      if (!Output.Error.empty()) {
        Error = Output.Error;
        return TSweepEnd::Failed;
      }
      if (!Sink(Output, Error)) return TSweepEnd::Failed;
      {
        std::lock_guard<std::mutex> Guard(Lock);
        ++NextToWrite;
      }
      Changed.notify_all();
    }
    return TSweepEnd::Done;
  }

  void StopWorkers() {
    {
      std::lock_guard<std::mutex> Guard(Lock);
      Stop = true;
    }
    Changed.notify_all();
    Crew.Wake();
  }

  const TSweepPlan& Plan;
  const TCancellation& Cancellation;
  const TItemSink& Sink;
  const int AllThreads;  // every thread the sweep may use
  const int Threads;     // the workers: no more than the items
  const uint64_t Window;
  std::atomic<uint64_t> NextToStart;
  std::atomic<bool> Stop{false};
  TWorkCrew Crew;  // the threads with no item of their own

  std::mutex Lock;
  std::condition_variable Changed;
  std::map<uint64_t, TItemOutput> Finished;
  uint64_t NextToWrite;
  std::string WorkerError;  // a piece the sink refused
};

}  // namespace

TSweepEnd RunSweep(const TSweepPlan& Plan, const TCancellation& Cancellation, const TItemSink& Sink,
                   std::string& Error) {
  if (Plan.Range.First >= Plan.Range.Last) return TSweepEnd::Done;
  return TSweepDriver(Plan, Cancellation, Sink).Run(Error);
}

}  // namespace quorvane
