// quorvane-batch: a population, or a sweep of them, and K runs back to back on each. Without
// output files it prints exactly the lines the window's log would receive; with them it writes
// tidy rows, run summaries and pictures, each file whole or not at all.
#include <cstdio>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "BatchOptions.h"
#include "Interrupt.h"
#include "OutputChecks.h"
#include "ProgressBar.h"
#include "RunPicturesFactory.h"
#include "SweepRunner.h"

namespace {

using namespace quorvane;

int Fail(int Status, const std::string& Message) {
  std::fprintf(stderr, "quorvane-batch: %s\n", Message.c_str());
  return Status;
}

bool OpenWithHeader(TAtomicFile& File, const std::string& Path, const std::string& Header, std::string& Error) {
  if (Path.empty()) return true;
  return File.Open(Path, Error) && File.Write(Header);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> Arguments(argv + 1, argv + argc);
  const TParseResult Parsed = ParseBatchOptions(Arguments);
  if (Parsed.Kind == TParseResult::TKind::Help) {
    std::fputs(Parsed.Message.c_str(), stdout);
    return 0;
  }
  if (Parsed.Kind == TParseResult::TKind::Error) {
    std::fprintf(stderr, "%s\n", Parsed.Message.c_str());
    return 2;
  }
  const TBatchOptions& Options = Parsed.Options;

  TSweepAxes Axes;
  if (Options.Seeds) {
    Axes.Seeds = *Options.Seeds;
  } else {
    TRandom Clock;
    Axes.Seeds = {Clock.SeedFromClock()};
  }
  Axes.Distributions = Options.Distributions;
  Axes.PartiesIndices = Options.PartiesIndices;
  Axes.RoundsIndices = Options.RoundsIndices;
  Axes.PopularityRules = Options.PopularityRules;
  const TSweep Sweep(Axes);

  TSweepPlan Plan;
  Plan.Sweep = &Sweep;
  Plan.Range = Sweep.Shard(Options.ShardIndex, Options.ShardCount);
  Plan.Runs = Options.Runs;
  Plan.Threads = Options.Threads;
  Plan.Wants = {!Options.WritesFiles(), !Options.CsvPath.empty(), !Options.SummaryPath.empty()};
  Plan.PngDir = Options.PngDir;
  Plan.LastMapPath = Options.MapPng;
  Plan.LastChartPath = Options.ChartPng;
  if (Options.WritesPictures()) Plan.Pictures = MakeRunPicturesFactory(argc, argv);

  if (const std::string Problem = CheckOutputs(Options, Plan.Range); !Problem.empty()) return Fail(2, Problem);

  std::string Error;
  TAtomicFile Csv, Summary;
  if (!OpenWithHeader(Csv, Options.CsvPath, CsvHeader(), Error) ||
      !OpenWithHeader(Summary, Options.SummaryPath, SummaryHeader(), Error))
    return Fail(1, Error);

  CatchInterrupts();
  TProgressBar Progress(stderr, (Plan.Range.Last - Plan.Range.First) * static_cast<uint64_t>(Options.Runs),
                        Options.Quiet);
  uint64_t RunsDone = 0;
  bool PicturesWritten = true;
  const TSweepEnd End = RunSweep(
      Plan,
      [&](const TItemOutput& Output, std::string& SinkError) {
        if (!Output.Log.empty() && std::fwrite(Output.Log.data(), 1, Output.Log.size(), stdout) != Output.Log.size()) {
          SinkError = "cannot write the log to standard output";
          return false;
        }
        if ((Csv.IsOpen() && !Csv.Write(Output.Csv)) || (Summary.IsOpen() && !Summary.Write(Output.Summary))) {
          SinkError = "cannot write the output files (is the disk full?)";
          return false;
        }
        for (const std::string& PictureError : Output.PictureErrors) {
          Progress.Finish();
          Fail(1, PictureError);
          PicturesWritten = false;
        }
        RunsDone += static_cast<uint64_t>(Options.Runs);
        Progress.Update(RunsDone);
        return true;
      },
      Error);
  Progress.Finish();

  if (End == TSweepEnd::Interrupted) {
    Csv.Discard();
    Summary.Discard();
    std::fflush(stdout);
    return Fail(128 + InterruptSignal(), "interrupted; no output file was written");
  }
  if (End == TSweepEnd::Failed) return Fail(1, Error);
  if ((Csv.IsOpen() && !Csv.Commit(Error)) || (Summary.IsOpen() && !Summary.Commit(Error))) return Fail(1, Error);
  return std::fflush(stdout) == 0 && PicturesWritten ? 0 : 1;
}
