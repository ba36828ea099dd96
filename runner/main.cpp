// quorvane-batch: a population, or a sweep of them, and K runs back to back on each. Without
// output files it prints exactly the lines the window's log would receive; with them it writes
// tidy rows, run summaries and pictures as one set of outputs (OutputSet.h): every path checked
// before the work, every file written whole under a temporary name, and the set committed with
// its manifests only when the work is done. The pipeline reads options -> sweep -> runner (with
// its recorder) -> writer; main only joins the pieces and owns what belongs to the process: the
// GUI application for the pictures and the signal handlers.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "CommandLine.h"
#include "output/BuildInfo.h"
#include "experiment/Cancellation.h"
#include "Interrupt.h"
#include "JoinOptions.h"
#include "output/OutputSet.h"
#include "RunPicturesFactory.h"
#include "experiment/SettingWords.h"
#include "experiment/SlicePlan.h"
#include "experiment/SweepRunner.h"
#include "SweepWriter.h"
#include "model/Engine.h"
#include "model/Random.h"
#include "model/SimulationRun.h"

namespace {

using namespace quorvane;

int Fail(int Status, const std::string& Message) {
  std::fprintf(stderr, "quorvane-batch: %s\n", Message.c_str());
  return Status;
}

std::string VersionText() {
  return "quorvane-batch " + std::string(ProgramVersion()) + "\ncommit: " + std::string(BuildCommit()) +
         "\ninstruction set: " + SimdPathName(TEngineSettings{}.Path) + "\n";
}

// The settings as the manifests write them: the words and numbers of the runner's own files.
nlohmann::ordered_json DescribeSettings(const TBatchOptions& Options, bool SeedFromClock) {
  using TJson = nlohmann::ordered_json;
  const TSweepAxes& Axes = Options.Axes;
  TJson Seeds = TJson::array();
  for (const TSeedSpan& Span : Axes.Seeds.Spans()) Seeds.push_back({Span.First, Span.Last});
  TJson Distributions = TJson::array();
  for (const int Index : Axes.Distributions) Distributions.push_back(DistributionName(Index));
  TJson Popularity = TJson::array();
  for (const int Index : Axes.PopularityRules) Popularity.push_back(PopularityWords()[Index]);
  TJson Electorate = Options.Electorate ? TJson{{"path", Options.ElectoratePath}, {"sha256", Options.ElectorateSha256}}
                                        : TJson(nullptr);
  TJson Starts = Options.StartCells.empty() ? TJson(nullptr) : TJson::array();
  for (const TCellPosition Cell : Options.StartCells) Starts.push_back({Cell.Column, Cell.Row});
  return {{"seeds", Seeds},
          {"seed_from_clock", SeedFromClock},
          {"distribution", Distributions},
          {"voters", Axes.Voters},
          {"parties", Axes.Parties},
          {"rounds", Axes.Rounds},
          {"popularity", Popularity},
          {"electorate", Electorate},
          {"start", Starts},
          {"stop_when_still", Options.StopWhenStill},
          {"runs", Options.Runs}};
}

// `quorvane-batch join OUT PART...`.
int Join(const std::vector<std::string>& Arguments, int argc, char** argv) {
  TJoinParse Parsed = ParseJoinOptions(Arguments);
  if (Parsed.Kind == TJoinParse::TKind::Help) {
    if (std::fputs(Parsed.Message.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
      return Fail(1, std::string("cannot write to standard output: ") + std::strerror(errno));
    return 0;
  }
  if (Parsed.Kind == TJoinParse::TKind::Error) {
    std::fprintf(stderr, "%s\n", Parsed.Message.c_str());
    return 2;
  }
  Parsed.Request.CommandLine.assign(argv, argv + argc);
  const TJoinResult Result = JoinShards(Parsed.Request);
  for (const std::string& Line : Result.Lines) std::fprintf(stderr, "%s\n", Line.c_str());
  return Result.Status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> Arguments(argv + 1, argv + argc);
  if (AsksForJoin(Arguments)) return Join(Arguments, argc, argv);
  TParseResult Parsed = ParseBatchOptions(Arguments);
  if (Parsed.Kind == TParseResult::TKind::Help || Parsed.Kind == TParseResult::TKind::Version) {
    const std::string Text = Parsed.Kind == TParseResult::TKind::Help ? Parsed.Message : VersionText();
    if (std::fputs(Text.c_str(), stdout) < 0 || std::fflush(stdout) != 0)
      return Fail(1, std::string("cannot write to standard output: ") + std::strerror(errno));
    return 0;
  }
  if (Parsed.Kind == TParseResult::TKind::Error) {
    std::fprintf(stderr, "%s\n", Parsed.Message.c_str());
    return 2;
  }
  TBatchOptions Options = std::move(Parsed.Options);
  const bool LogMode = !Options.WritesFiles();

  TManifestRun Run;
  Run.CommandLine.assign(argv, argv + argc);
  const bool SeedFromClock = Options.Axes.Seeds.empty();
  if (SeedFromClock) {
    Options.Axes.Seeds = {TRandom().SeedFromClock()};
  }
  const uint32_t FirstSeed = Options.Axes.Seeds.front();
  Run.Sweep = DescribeSettings(Options, SeedFromClock);
  // The sweep takes the axes over, since a range of seeds can be long; nothing else reads them.
  const TSweep Sweep(std::move(Options.Axes));

  TSweepPlan Plan = SlicePlan(Sweep, Options);
  const uint64_t RunCount = SliceRuns(Plan);
  const uint64_t FirstRun = Plan.Range.First * static_cast<uint64_t>(Options.Runs) + 1;
  Run.ShardIndex = Options.ShardIndex;
  Run.ShardCount = Options.ShardCount;
  Run.FirstRun = FirstRun;
  Run.RunCount = RunCount;
  Run.Host = HostName();
  Run.Threads = Options.Threads;

  // Every output under one rule, in the order of --help. An empty shard has no last run, so it
  // has no picture of one to write.
  TOutputSet Outputs({.Force = Options.Force});
  const auto Csv = Outputs.Add({"--csv", Options.CsvPath});
  const auto Summary = Outputs.Add({"--summary", Options.SummaryPath});
  const auto PartySummary = Outputs.Add({"--party-summary", Options.PartySummaryPath});
  const auto PngDir = Outputs.Add({.Flag = "--png-dir",
                                   .Path = Options.PngDir,
                                   .Kind = TOutputKind::PictureFolder,
                                   .FirstRun = FirstRun,
                                   .RunCount = RunCount,
                                   .ManifestName = PicturesManifestName(Options.ShardIndex, Options.ShardCount)});
  const bool HasLastRun = RunCount > 0;
  const auto Map = Outputs.Add({.Flag = "--map-png", .Path = HasLastRun ? Options.MapPng : "", .Kind = TOutputKind::Picture});
  const auto Chart =
      Outputs.Add({.Flag = "--chart-png", .Path = HasLastRun ? Options.ChartPng : "", .Kind = TOutputKind::Picture});
  if (std::string Problem = Outputs.Prepare(); !Problem.empty()) return Fail(2, Problem);
  // Printed beside the log a person reads, so that the run can be repeated with --seed; the
  // manifests record it in any case.
  if (SeedFromClock && LogMode) std::fprintf(stderr, "seed: %u\n", static_cast<unsigned>(FirstSeed));

  Plan.Wants = {LogMode, Csv != TOutputSet::None, Summary != TOutputSet::None, PartySummary != TOutputSet::None};
  Plan.RowsAsText = true;
  if (PngDir != TOutputSet::None)
    Plan.RunPicturePaths = [Folder = Outputs.WritePath(PngDir)](uint64_t RunNumber) {
      return TPicturePaths{Folder + "/" + TPictureFolder::MapName(RunNumber),
                           Folder + "/" + TPictureFolder::ChartName(RunNumber)};
    };
  if (Map != TOutputSet::None) Plan.LastMapPath = Outputs.WritePath(Map);
  if (Chart != TOutputSet::None) Plan.LastChartPath = Outputs.WritePath(Chart);
  if (Plan.RunPicturePaths || !Plan.LastMapPath.empty() || !Plan.LastChartPath.empty())
    Plan.Pictures = MakeRunPicturesFactory(argc, argv);

  const auto Table = [&](TOutputSet::TId Id, const char* Flag, const std::string& Path) {
    return TTableSink{Id == TOutputSet::None ? nullptr : &Outputs.Stream(Id), Flag, Path};
  };
  TProgressBar Progress(stderr, RunCount, Options.Progress);
  TSweepWriter Writer(LogMode ? stdout : nullptr, Table(Csv, "--csv", Options.CsvPath),
                      Table(Summary, "--summary", Options.SummaryPath),
                      Table(PartySummary, "--party-summary", Options.PartySummaryPath), &Progress);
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

  // A signal that stopped a write (a log blocked on a full pipe) is an interrupt, not a failure.
  if (End == TSweepEnd::Cancelled || Cancellation.Cancelled()) {
    Progress.Clear();
    bool PartialStream = false;
    for (const TOutputSet::TId Table : {Csv, Summary, PartySummary})
      PartialStream = PartialStream || (Table != TOutputSet::None && Outputs.ToStandardOutput(Table));
    Outputs.Abandon();
    std::fflush(stdout);
    return Fail(128 + Cancellation.Signal(),
                std::string("interrupted; no output file was written") +
                    (PartialStream ? " (the table sent to standard output is incomplete)" : ""));
  }
  if (End == TSweepEnd::Failed) {
    Progress.Clear();
    Outputs.Abandon();
    return Fail(1, Error + "; no output file was written");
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
