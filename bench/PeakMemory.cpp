// A child of its own per case, so that neither the benchmark library nor an earlier case counts in
// the figure. The cases cover the settings that can change the memory a run needs: the population,
// the popularity rule, the instruction set, the cache and the memory of results switched off, and
// many runs on many populations in one process, which fills the cache up to its fixed pool, and
// 10-party, 50-round runs at 1,000 to 1,000,000 voters, whose pool is sized from the cache's budget.
#include "PeakMemory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "LogDisplay.h"
#include "StandardWorkload.h"
#include "VoterScaling.h"
#include "model/PopulationSetup.h"
#include "model/Simulation.h"

namespace quorvane::bench {

namespace {

struct TMemoryCase {
  std::string Name;
  int Distribution;
  int PartiesIndex;
  int Rule;
  TEngineSettings Settings;
  int Runs;  // runs, each on a population of its own (seeds 1, 2, ...); 0: make the model only
  int32_t Voters = 0;  // 0: the window's set-up; else this many voters drawn, for 50 rounds a run
};

std::vector<TMemoryCase> MemoryCases() {
  const TEngineSettings Default;
  return {
      {"model_only", 0, 3, 0, Default, 0},
      {"unimodal/constant", 0, 3, 0, Default, 1},
      {"bimodal/constant", 1, 3, 0, Default, 1},
      {"flat/constant", 2, 3, 0, Default, 1},
      {"unimodal/votes-dependent", 0, 3, 1, Default, 1},
      {"unimodal/2-parties", 0, 0, 0, Default, 1},
      {"unimodal/scalar", 0, 3, 0, TEngineSettings{TSimdPath::Scalar, true, true}, 1},
      {"unimodal/no-cache/no-memo", 0, 3, 0, TEngineSettings{Default.Path, false, false}, 1},
      {"unimodal/no-prune", 0, 3, 0, TEngineSettings{Default.Path, true, true, DefaultCacheBytes, false}, 1},
      {"flat/30-populations", 2, 3, 0, Default, 30},
      {"bimodal/30-populations/votes-dependent", 1, 3, 1, Default, 30},
      {"voters/1000/10-parties/50-rounds", 0, 3, 0, Default, 1, 1000},
      {"voters/10000/10-parties/50-rounds", 0, 3, 0, Default, 1, 10000},
      {"voters/100000/10-parties/50-rounds", 0, 3, 0, Default, 1, 100000},
      {"voters/1000000/10-parties/50-rounds", 0, 3, 0, Default, 1, 1000000},
  };
}

void PeakMemory(benchmark::State& State, const TMemoryCase& Case) {
  for (auto _ : State) {
    const std::vector<std::string> Arguments = {
        "quorvane_bench",
        std::string(PeakMemoryChildFlag),
        std::to_string(Case.Distribution),
        std::to_string(Case.PartiesIndex),
        std::to_string(Case.Rule),
        std::to_string(static_cast<int>(Case.Settings.Path)),
        std::to_string(Case.Settings.CacheUtilities ? 1 : 0),
        std::to_string(Case.Settings.RememberResults ? 1 : 0),
        std::to_string(Case.Runs),
        std::to_string(Case.Voters),
    };
    const TChildRun Child = RunSelf(Arguments);
    if (!Child.Ran) {
      State.SkipWithError("the child process failed");
      return;
    }
    const long PeakKiB = std::atol(Child.Output.c_str());
    if (PeakKiB <= 0) {
      State.SkipWithError("the child process reported no peak");
      return;
    }
    State.counters["peak_MB"] = static_cast<double>(PeakKiB) * 1024.0 / 1e6;
  }
}

}  // namespace

int RunPeakMemoryChild(int argc, char** argv) {
  if (argc != 10) return 2;
  const int Distribution = std::atoi(argv[2]);
  const int PartiesIndex = std::atoi(argv[3]);
  const int Rule = std::atoi(argv[4]);
  TEngineSettings Engine;
  Engine.Path = static_cast<TSimdPath>(std::atoi(argv[5]));
  Engine.CacheUtilities = std::atoi(argv[6]) != 0;
  Engine.RememberResults = std::atoi(argv[7]) != 0;
  if (!SimdPathSupported(Engine.Path)) return 3;
  TSimulation Simulation(Engine);
  const int Runs = std::atoi(argv[8]);
  const int32_t Voters = std::atoi(argv[9]);
  for (int Run = 1; Run <= Runs; ++Run) {
    TPopulationSettings Population;
    Population.Distribution = static_cast<TDistribution>(Distribution);
    Population.PartyCount = PartiesForIndex(PartiesIndex);
    if (Voters > 0) Population.VoterCount = Voters;
    Simulation.NewPopulation(Population, static_cast<uint32_t>(Run));
    TLogDisplay Display;
    const int32_t Rounds = Voters > 0 ? ScalingRounds : WorkloadRounds;
    if (!Simulation.Run(TRunSettings{Rounds, static_cast<TPopularity>(Rule)}, Display).Ran) return 4;
  }
  // The peak resident set of this process since its exec, in KiB.
  std::ifstream Status("/proc/self/status");
  for (std::string Line; std::getline(Status, Line);)
    if (Line.rfind("VmHWM:", 0) == 0) {
      std::printf("%ld\n", std::atol(Line.c_str() + 6));
      return 0;
    }
  return 5;
}

void RegisterPeakMemoryBenchmarks() {
  for (const TMemoryCase& Case : MemoryCases())
    benchmark::RegisterBenchmark(("PeakMemory/" + Case.Name).c_str(), PeakMemory, Case)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace quorvane::bench
