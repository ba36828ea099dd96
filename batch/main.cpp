// quorvane-batch: a population, or a sweep of them, and K runs back to back on each. Without
// output files it prints exactly the lines the window's log would receive; with them it writes
// tidy rows, run summaries and pictures, each file whole or not at all. The pipeline reads
// options -> sweep -> runner (with its recorder) -> writer; main only joins the pieces and owns
// what belongs to the process: the GUI application for the pictures and the signal handlers.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "BatchOptions.h"
#include "Cancellation.h"
#include "Interrupt.h"
#include "OutputChecks.h"
#include "RunPicturesFactory.h"
#include "SweepRunner.h"
#include "SweepWriter.h"
#include "model/Random.h"

namespace {

using namespace quorvane;

int Fail(int Status, const std::string& Message) {
  std::fprintf(stderr, "quorvane-batch: %s\n", Message.c_str());
  return Status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> Arguments(argv + 1, argv + argc);
  TParseResult Parsed = ParseBatchOptions(Arguments);
  if (Parsed.Kind == TParseResult::TKind::Help) {
    std::fputs(Parsed.Message.c_str(), stdout);
    return 0;
  }
  if (Parsed.Kind == TParseResult::TKind::Error) {
    std::fprintf(stderr, "%s\n", Parsed.Message.c_str());
    return 2;
  }
  TBatchOptions Options = std::move(Parsed.Options);
  if (Options.Axes.Seeds.empty()) Options.Axes.Seeds = {TRandom().SeedFromClock()};
  // The sweep takes the axes over, since a range of seeds can be long; nothing else reads them.
  const TSweep Sweep(std::move(Options.Axes));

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
  TSweepWriter Writer(
      Options, stdout, [](const std::string& Line) { Fail(1, Line); }, stderr,
      (Plan.Range.Last - Plan.Range.First) * static_cast<uint64_t>(Options.Runs));
  if (!Writer.Open(Error)) return Fail(1, Error);

  TCancellation Cancellation;
  const TCancelOnInterrupts Interrupts(Cancellation);
  const TSweepEnd End = RunSweep(
      Plan, Cancellation, [&Writer](const TItemOutput& Output, std::string& SinkError) {
        return Writer.Write(Output, SinkError);
      },
      Error);
  Writer.FinishProgress();

  if (End == TSweepEnd::Cancelled) {
    Writer.Discard();
    std::fflush(stdout);
    return Fail(128 + Cancellation.Signal(), "interrupted; no output file was written");
  }
  if (End == TSweepEnd::Failed) return Fail(1, Error);
  if (!Writer.Commit(Error)) return Fail(1, Error);
  return std::fflush(stdout) == 0 && Writer.PicturesWritten() ? 0 : 1;
}
