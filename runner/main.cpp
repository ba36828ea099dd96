// quorvane-batch: a population, or a sweep of them, and K runs back to back on each. Without
// output files it prints exactly the lines the window's log would receive; with them it writes
// tidy rows, run summaries and pictures as one set of outputs (OutputSet.h): every path checked
// before the work, every file written whole under a temporary name, and the set committed with
// its manifests only when the work is done. The pipeline reads options -> sweep -> runner (with
// its recorder) -> writer; main only joins the pieces, step by step below, and owns what belongs
// to the process: the GUI application for the pictures and the signal handlers.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "CommandLine.h"
#include "Interrupt.h"
#include "JoinOptions.h"
#include "RunPicturesFactory.h"
#include "experiment/Cancellation.h"
#include "experiment/SlicePlan.h"
#include "experiment/SweepRunner.h"
#include "model/Engine.h"
#include "output/BuildInfo.h"
#include "output/OutputSet.h"
#include "output/Sha256.h"
#include "output/SweepManifest.h"
#include "output/SweepWriter.h"

namespace {

using namespace quorvane;

int Fail(int Status, const std::string& Message) {
  std::fprintf(stderr, "quorvane-batch: %s\n", Message.c_str());
  return Status;
}

// Help and version: the text on standard output, status 0, or 1 when it cannot be written.
int Print(const std::string& Text) {
  if (std::fputs(Text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
    return Fail(1, std::string("cannot write to standard output: ") + std::strerror(errno));
  return 0;
}

// `quorvane-batch join OUT PART...`.
int Join(const std::vector<std::string>& Arguments, int argc, char** argv) {
  TJoinParse Parsed = ParseJoinOptions(Arguments);
  if (Parsed.Kind == TJoinParse::TKind::Help) return Print(Parsed.Message);
  if (Parsed.Kind == TJoinParse::TKind::Error) {
    std::fprintf(stderr, "%s\n", Parsed.Message.c_str());
    return 2;
  }
  Parsed.Request.CommandLine.assign(argv, argv + argc);
  const TJoinResult Result = JoinShards(Parsed.Request);
  for (const std::string& Line : Result.Lines) std::fprintf(stderr, "%s\n", Line.c_str());
  return Result.Status;
}

// The outputs asked for, each under the output set's one rule, in the order of --help.
struct TRunnerOutputs {
  TOutputSet::TId Csv = TOutputSet::None, Summary = TOutputSet::None, PartySummary = TOutputSet::None;
  TOutputSet::TId PngDir = TOutputSet::None, Map = TOutputSet::None, Chart = TOutputSet::None;
  TOutputSet::TId State = TOutputSet::None;
  TOutputSet::TId Movie = TOutputSet::None, MovieDir = TOutputSet::None;
  TRunFileNames MovieNames;
};

// The movies in --movie-dir: run-<n>.<ext>, n as wide as the sweep's last run number, so that the
// names sort and every shard of a sweep names its runs alike.
TRunFileNames MovieNames(const TBatchOptions& Options, uint64_t SweepRuns) {
  return {.Suffixes = {std::string(".").append(MovieExtension(Options.MovieDirFormat()))},
          .Width = static_cast<int>(std::to_string(SweepRuns).size())};
}

TRunnerOutputs AddOutputs(TOutputSet& Set, const TBatchOptions& Options, const TManifestRun& Run, uint64_t SweepRuns) {
  TRunnerOutputs Ids;
  Ids.Csv = Set.Add({"--csv", Options.CsvPath});
  Ids.Summary = Set.Add({"--summary", Options.SummaryPath});
  Ids.PartySummary = Set.Add({"--party-summary", Options.PartySummaryPath});
  Ids.PngDir = Set.Add({.Flag = "--png-dir",
                        .Path = Options.PngDir,
                        .Kind = TOutputKind::PictureFolder,
                        .FirstRun = Run.FirstRun,
                        .RunCount = Run.RunCount,
                        .ManifestName = PicturesManifestName(Run.ShardIndex, Run.ShardCount)});
  // An empty shard has no last run, so it has no picture of one to write.
  const bool HasLastRun = Run.RunCount > 0;
  Ids.Map = Set.Add({.Flag = "--map-png", .Path = HasLastRun ? Options.MapPng : "", .Kind = TOutputKind::Picture});
  Ids.Chart = Set.Add({.Flag = "--chart-png", .Path = HasLastRun ? Options.ChartPng : "", .Kind = TOutputKind::Picture});
  // A file written whole by path, like a picture: the population after the last run.
  Ids.State = Set.Add({.Flag = "--save-state",
                       .Path = HasLastRun ? Options.Settings.SaveStatePath : "",
                       .Kind = TOutputKind::Picture});
  Ids.Movie = Set.Add({.Flag = "--movie", .Path = HasLastRun ? Options.Movie : "", .Kind = TOutputKind::Picture});
  Ids.MovieNames = MovieNames(Options, SweepRuns);
  Ids.MovieDir = Set.Add({.Flag = "--movie-dir",
                          .Path = Options.MovieDir,
                          .Kind = TOutputKind::PictureFolder,
                          .FirstRun = Run.FirstRun,
                          .RunCount = Run.RunCount,
                          .ManifestName = PicturesManifestName(Run.ShardIndex, Run.ShardCount),
                          .Names = Ids.MovieNames});
  return Ids;
}

// What the plan makes of the runs: the log without output files, the tables asked for, and the
// pictures written where the output set says.
void PlanOutputs(TSweepPlan& Plan, TOutputSet& Set, const TRunnerOutputs& Ids, const TBatchOptions& Options,
                 bool LogMode, int& argc, char** argv) {
  Plan.Wants = {LogMode, Ids.Csv != TOutputSet::None, Ids.Summary != TOutputSet::None,
                Ids.PartySummary != TOutputSet::None};
  Plan.RowsAsText = true;
  if (Ids.PngDir != TOutputSet::None)
    Plan.RunPicturePaths = [Folder = Set.WritePath(Ids.PngDir)](uint64_t RunNumber) {
      return TPicturePaths{Folder + "/" + TPictureFolder::MapName(RunNumber),
                           Folder + "/" + TPictureFolder::ChartName(RunNumber)};
    };
  if (Ids.Map != TOutputSet::None) Plan.LastMapPath = Set.WritePath(Ids.Map);
  if (Ids.Chart != TOutputSet::None) Plan.LastChartPath = Set.WritePath(Ids.Chart);
  if (Ids.State != TOutputSet::None) {
    Plan.SaveStatePath = Set.WritePath(Ids.State);
    Plan.StateDigest = [](std::string_view Bytes) { return Sha256Hex(Bytes); };
  }
  if (Ids.Movie != TOutputSet::None) Plan.MoviePath = Set.WritePath(Ids.Movie);
  if (Ids.MovieDir != TOutputSet::None)
    Plan.RunMoviePath = [Folder = Set.WritePath(Ids.MovieDir), Names = Ids.MovieNames](uint64_t RunNumber) {
      return Folder + "/" + Names.Name(RunNumber, 0);
    };
  Plan.MovieFps = Options.Fps;
  if (WantsPictures(Plan)) Plan.Pictures = MakeRunPicturesFactory(argc, argv, Options.MovieDirFormat());
}

// After an interrupt or a failure: nothing is committed, and the status says why.
int Abandon(TSweepEnd End, const TCancellation& Cancellation, TOutputSet& Set, const TRunnerOutputs& Ids,
            const std::string& Error) {
  // A signal that stopped a write (a log blocked on a full pipe) is an interrupt, not a failure.
  if (End == TSweepEnd::Cancelled || Cancellation.Cancelled()) {
    bool PartialStream = false;
    for (const TOutputSet::TId Table : {Ids.Csv, Ids.Summary, Ids.PartySummary})
      PartialStream = PartialStream || (Table != TOutputSet::None && Set.ToStandardOutput(Table));
    Set.Abandon();
    std::fflush(stdout);
    return Fail(128 + Cancellation.Signal(),
                std::string("interrupted; no output file was written") +
                    (PartialStream ? " (the table sent to standard output is incomplete)" : ""));
  }
  Set.Abandon();
  return Fail(1, Error + "; no output file was written");
}

// The sweep of Options: every output prepared, the runs made and written in order, the set
// committed with its manifests.
int RunSweepCommand(TBatchOptions& Options, int argc, char** argv) {
  TExperimentSettings& Settings = Options.Settings;
  const bool LogMode = !Options.WritesFiles();
  Settings.TakeSeedFromClock();
  const TSweep Sweep(Settings.Axes);
  TSweepPlan Plan = SlicePlan(Sweep, Settings);
  TManifestRun Run = SweepManifestRun(Settings, Plan, "quorvane-batch", {argv, argv + argc});

  TOutputSet Outputs({.Force = Options.Force, .CleanStale = Options.CleanStale});
  const TRunnerOutputs Ids = AddOutputs(Outputs, Options, Run, Sweep.Size() * static_cast<uint64_t>(Settings.Runs));
  if (std::string Problem = Outputs.Prepare(); !Problem.empty()) return Fail(2, Problem);
  for (const std::string& Note : Outputs.StaleNotes()) std::fprintf(stderr, "quorvane-batch: %s\n", Note.c_str());
  // Printed beside the log a person reads, so that the run can be repeated with --seed; the
  // manifests record it in any case.
  if (Settings.SeedFromClock && LogMode)
    std::fprintf(stderr, "seed: %u\n", static_cast<unsigned>(Settings.Axes.Seeds.front()));
  PlanOutputs(Plan, Outputs, Ids, Options, LogMode, argc, argv);

  const auto Table = [&](TOutputSet::TId Id, const char* Flag, const std::string& Path) {
    return TTableSink{Id == TOutputSet::None ? nullptr : &Outputs.Stream(Id), Flag, Path};
  };
  TProgressBar Progress(stderr, Run.RunCount, Options.Progress);
  TSweepWriter Writer(LogMode ? stdout : nullptr, Table(Ids.Csv, "--csv", Options.CsvPath),
                      Table(Ids.Summary, "--summary", Options.SummaryPath),
                      Table(Ids.PartySummary, "--party-summary", Options.PartySummaryPath),
                      [&Progress] { Progress.Clear(); });
  std::string Error;
  if (!Writer.Open(Error)) {
    Outputs.Abandon();
    return Fail(1, Error);
  }

  // The writer and the progress display take turns, so the bar never cuts into a log line.
  std::mutex Turn;
  std::atomic<uint64_t> RunsFinished{0};
  Plan.RunsFinished = &RunsFinished;
  Plan.Heartbeat = [&] {
    const std::lock_guard<std::mutex> Guard(Turn);
    Progress.Update(RunsFinished.load());
  };
  Run.Started = std::chrono::system_clock::now();
  TCancellation Cancellation;
  const TCancelOnInterrupts Interrupts(Cancellation);
  const TSweepEnd End = RunSweep(
      Plan, Cancellation,
      [&](const TItemOutput& Output, std::string& SinkError) {
        const std::lock_guard<std::mutex> Guard(Turn);
        return Writer.Write(Output, SinkError);
      },
      Error);
  if (End != TSweepEnd::Done || Cancellation.Cancelled()) {
    Progress.Clear();
    return Abandon(End, Cancellation, Outputs, Ids, Error);
  }
  Progress.Finish(RunsFinished.load());

  Run.Ended = std::chrono::system_clock::now();
  const TCommitReport Report = Outputs.Commit(Run);
  if (!Report.Committed()) {
    for (const std::string& Line : Report.Lines) Fail(1, Line);
    return 1;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    return Fail(1, std::string("cannot write to standard output: ") + std::strerror(errno));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A reader that closes its end of a pipe early (head -1) makes the next write fail with EPIPE,
  // which the writers report and answer by removing every temporary, rather than kill the process
  // with SIGPIPE and leave them behind.
  std::signal(SIGPIPE, SIG_IGN);
  const std::vector<std::string> Arguments(argv + 1, argv + argc);
  if (AsksForJoin(Arguments)) return Join(Arguments, argc, argv);
  TParseResult Parsed = ParseBatchOptions(Arguments);
  switch (Parsed.Kind) {
    case TParseResult::TKind::Help: return Print(Parsed.Message);
    case TParseResult::TKind::Version: return Print(VersionText(SimdPathName(TEngineSettings{}.Path)));
    case TParseResult::TKind::Error: std::fprintf(stderr, "%s\n", Parsed.Message.c_str()); return 2;
    case TParseResult::TKind::Run: break;
  }
  return RunSweepCommand(Parsed.Options, argc, argv);
}
