// The standard workload through the plain transcription and through the engine, side by side in
// one loop (each case first through one, then through the other), so that a machine busy with other
// work slows both alike. Every engine run is checked against the plain run of the same case: the
// benchmark fails rather than report the speed of a wrong result. The variants then measure the
// engine alone on each instruction set, with its cache, its memory of results and its pruning of
// turns switched on and off, against the results of the default engine. Both report how the turns
// were answered: from memory, by the approximate totals alone, or with an exact count of the cells
// left, and how many trial cells were counted exactly. Runs on fresh models, as the window makes
// them, show the engine's part of a window run.
#include "WorkloadBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "Median.h"
#include "StandardWorkload.h"
#include "model/SimdPath.h"

namespace quorvane::bench {

namespace {

// How the engine answered its turns, as benchmark counters.
void TurnCounters(benchmark::State& State, const TEngineStats& Stats) {
  const double Turns = static_cast<double>(Stats.TurnsCounted + Stats.TurnsRemembered);
  const double Counted = static_cast<double>(Stats.TurnsCounted);
  State.counters["turns_counted_%"] = Turns > 0 ? 100.0 * Counted / Turns : 0.0;
  // Of the turns worked out (not remembered): decided by the approximate totals alone.
  const double Decided = static_cast<double>(Stats.TurnsDecidedApprox);
  const double ExactCells = static_cast<double>(Stats.ExactTrialCells);
  State.counters["decided_approx_%"] = Counted > 0 ? 100.0 * Decided / Counted : 0.0;
  State.counters["exact_cells_per_counted_turn"] = Counted > 0 ? ExactCells / Counted : 0.0;
  State.counters["exact_cells_per_turn"] = Turns > 0 ? ExactCells / Turns : 0.0;
}

void StandardWorkloadSideBySide(benchmark::State& State) {
  auto Engine = std::make_unique<TSimulation>();
  auto Plain = std::make_unique<reference::TModel>();
  for (auto _ : State) {
    std::vector<double> EngineSeconds;
    std::vector<double> PlainSeconds;
    double WorstRatio = 0.0;
    for (const TWorkloadCase& Case : StandardWorkload()) {
      const TRunOutcome PlainRun = RunThroughPlain(*Plain, Case);
      const TRunOutcome EngineRun = RunThroughEngine(*Engine, Case);
      if (EngineRun.Log != PlainRun.Log || EngineRun.Parties != PlainRun.Parties) {
        State.SkipWithError(("engine and plain transcription differ on " + CaseName(Case)).c_str());
        return;
      }
      PlainSeconds.push_back(PlainRun.Seconds);
      EngineSeconds.push_back(EngineRun.Seconds);
      const double Ratio = PlainRun.Seconds / EngineRun.Seconds;
      WorstRatio = WorstRatio == 0.0 ? Ratio : std::min(WorstRatio, Ratio);
    }
    const double PlainMedian = Median(PlainSeconds);
    const double EngineMedian = Median(EngineSeconds);
    double PlainTotal = 0.0;
    double EngineTotal = 0.0;
    for (const double Seconds : PlainSeconds) PlainTotal += Seconds;
    for (const double Seconds : EngineSeconds) EngineTotal += Seconds;
    State.SetIterationTime(EngineMedian);
    State.counters["plain_ms"] = PlainMedian * 1e3;
    State.counters["engine_ms"] = EngineMedian * 1e3;
    State.counters["ratio"] = PlainMedian / EngineMedian;
    State.counters["ratio_total"] = PlainTotal / EngineTotal;
    State.counters["ratio_worst"] = WorstRatio;
  }
  TurnCounters(State, Engine->Model().Engine.Stats);
  State.SetLabel("18 runs; time = engine median per run; plain_ms/engine_ms = medians per run");
}

void EngineVariant(benchmark::State& State, TEngineSettings Settings) {
  // The default engine gives the reference results, which the side-by-side benchmark and the tests
  // tie to the plain transcription.
  auto Reference = std::make_unique<TSimulation>();
  std::vector<TRunOutcome> Expected;
  for (const TWorkloadCase& Case : StandardWorkload()) Expected.push_back(RunThroughEngine(*Reference, Case));

  auto Model = std::make_unique<TSimulation>(Settings);
  for (auto _ : State) {
    std::vector<double> Seconds;
    const std::vector<TWorkloadCase> Cases = StandardWorkload();
    for (std::size_t c = 0; c < Cases.size(); ++c) {
      const TRunOutcome Run = RunThroughEngine(*Model, Cases[c]);
      if (Run.Log != Expected[c].Log || Run.Parties != Expected[c].Parties) {
        State.SkipWithError(("results differ from the default engine on " + CaseName(Cases[c])).c_str());
        return;
      }
      Seconds.push_back(Run.Seconds);
    }
    State.SetIterationTime(Median(Seconds));
  }
  TurnCounters(State, Model->Model().Engine.Stats);
  State.SetLabel("time = median per run of the 18");
}

// A run as the window makes it: 200 rounds, ten parties, each run on a model of its own (nothing kept
// from an earlier run), three seeds per distribution, constant popularity; the engine alone, without
// the window's painting. Alternating pruning on and off, run by run.
void FreshModelRuns(benchmark::State& State, bool Prune) {
  for (auto _ : State) {
    std::vector<double> Seconds;
    for (uint32_t Seed = 1; Seed <= 3; ++Seed)
      for (int Distribution = 0; Distribution <= 2; ++Distribution) {
        TEngineSettings Engine;
        Engine.PruneTurns = Prune;
        auto Model = std::make_unique<TSimulation>(Engine);
        Seconds.push_back(RunThroughEngine(*Model, TWorkloadCase{Distribution, 0, Seed}).Seconds);
      }
    State.SetIterationTime(Median(Seconds));
    State.counters["slowest_ms"] = *std::max_element(Seconds.begin(), Seconds.end()) * 1e3;
  }
  State.SetLabel("9 runs, each on a new model; time = median");
}

}  // namespace

void RegisterWorkloadBenchmarks() {
  for (const bool Prune : {true, false})
    benchmark::RegisterBenchmark(Prune ? "FreshModelRun/200_rounds/10_parties/prune"
                                       : "FreshModelRun/200_rounds/10_parties/no-prune",
                                 FreshModelRuns, Prune)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("StandardWorkload/plain_vs_engine", StandardWorkloadSideBySide)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  for (const TSimdPath Path : SupportedSimdPaths())
    for (const bool Cache : {true, false})
      for (const bool Remember : {true, false})
        for (const bool Prune : {true, false}) {
          const std::string Name = std::string("EngineVariant/") + SimdPathName(Path) +
                                   (Cache ? "/cache" : "/no-cache") + (Remember ? "/memo" : "/no-memo") +
                                   (Prune ? "/prune" : "/no-prune");
          benchmark::RegisterBenchmark(Name.c_str(), EngineVariant,
                                       TEngineSettings{Path, Cache, Remember, DefaultCacheBytes, Prune})
              ->UseManualTime()
              ->Iterations(1)
              ->Unit(benchmark::kMillisecond);
        }
}

}  // namespace quorvane::bench
