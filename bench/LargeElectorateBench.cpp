// Each measurement is a child process of its own, started afresh, so that it meets the memory as a
// new runner process does (nothing mapped, nothing faulted in) and so that wait4 gives its own user
// and system time, which a thread's clock inside this process would not separate. The child makes
// its populations and runs on one simulation, as a runner's worker does with --threads 1; its
// set-ups count toward the figure, as they do in the runner's.
//
// The ratio case answers the question directly: CPU per voter-round at 100,000 voters (2 runs
// in one process) against 10,000 voters (20 runs in one process), measured back to back.
#include "LargeElectorates.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "LogDisplay.h"
#include "VoterScaling.h"
#include "model/Simulation.h"

namespace quorvane::bench {

namespace {

struct TElectorateCase {
  int32_t Voters = 0;
  int Runs = 0;
  int CacheMiB = static_cast<int>(DefaultCacheBytes >> 20);
  bool Prune = true;
  bool KeepLongColumns = false;  // keep exact columns of any length (TEngineSettings::LongestExactColumn)
};

struct TChildCost {
  bool Ran = false;
  double UserSeconds = 0.0;
  double SystemSeconds = 0.0;
  double PeakMB = 0.0;

  double CpuSeconds() const { return UserSeconds + SystemSeconds; }
};

double Seconds(const timeval& Time) { return static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_usec) * 1e-6; }

TChildCost RunChild(const TElectorateCase& Case) {
  const std::vector<std::string> Arguments = {"quorvane_bench", std::string(LargeElectorateChildFlag),
                                              std::to_string(Case.Voters), std::to_string(Case.Runs),
                                              std::to_string(Case.CacheMiB), Case.Prune ? "1" : "0",
                                              Case.KeepLongColumns ? "1" : "0"};
  TChildCost Cost;
  const TChildRun Child = RunSelf(Arguments);
  if (!Child.Ran) return Cost;
  const rusage& Usage = Child.Usage;
  const long PeakKiB = std::atol(Child.Output.c_str());
  if (PeakKiB <= 0) return Cost;
  Cost.Ran = true;
  Cost.UserSeconds = Seconds(Usage.ru_utime);
  Cost.SystemSeconds = Seconds(Usage.ru_stime);
  Cost.PeakMB = static_cast<double>(PeakKiB) * 1024.0 / 1e6;
  return Cost;
}

double VoterRounds(const TElectorateCase& Case) {
  return static_cast<double>(Case.Voters) * Case.Runs * ScalingRounds;
}

void LargeElectorate(benchmark::State& State, const TElectorateCase& Case) {
  for (auto _ : State) {
    const TChildCost Cost = RunChild(Case);
    if (!Cost.Ran) {
      State.SkipWithError("the child process failed");
      return;
    }
    State.SetIterationTime(Cost.CpuSeconds());
    State.counters["user_s"] = Cost.UserSeconds;
    State.counters["sys_s"] = Cost.SystemSeconds;
    State.counters["cpu_s"] = Cost.CpuSeconds();
    State.counters["ns_per_voter_round"] = Cost.CpuSeconds() / VoterRounds(Case) * 1e9;
    State.counters["peak_MB"] = Cost.PeakMB;
  }
  State.SetLabel("10 parties, 50 rounds; time: the process's user + system CPU");
}

void VoterRoundRatio(benchmark::State& State) {
  const TElectorateCase Small{10000, 20};
  const TElectorateCase Large{100000, 2};
  for (auto _ : State) {
    const TChildCost SmallCost = RunChild(Small);
    const TChildCost LargeCost = RunChild(Large);
    if (!SmallCost.Ran || !LargeCost.Ran) {
      State.SkipWithError("a child process failed");
      return;
    }
    const double SmallPer = SmallCost.CpuSeconds() / VoterRounds(Small);
    const double LargePer = LargeCost.CpuSeconds() / VoterRounds(Large);
    State.SetIterationTime(SmallCost.CpuSeconds() + LargeCost.CpuSeconds());
    State.counters["ns_10k"] = SmallPer * 1e9;
    State.counters["ns_100k"] = LargePer * 1e9;
    State.counters["ratio"] = LargePer / SmallPer;
  }
  State.SetLabel("CPU per voter-round, 2 runs of 100,000 voters against 20 runs of 10,000");
}

}  // namespace

int RunLargeElectorateChild(int argc, char** argv) {
  if (argc != 7) return 2;
  const int32_t Voters = std::atoi(argv[2]);
  const int Runs = std::atoi(argv[3]);
  TEngineSettings Engine;
  Engine.SetCacheBudget(static_cast<std::size_t>(std::atol(argv[4])) << 20);
  Engine.PruneTurns = std::atoi(argv[5]) != 0;
  if (std::atoi(argv[6]) != 0) Engine.LongestExactColumn = static_cast<std::size_t>(-1);
  TSimulation Simulation(Engine);
  for (int Run = 1; Run <= Runs; ++Run) {
    TPopulationSettings Population;
    Population.VoterCount = Voters;
    Population.PartyCount = 10;
    Simulation.NewPopulation(Population, static_cast<uint32_t>(Run));
    TLogDisplay Display;
    if (!Simulation.Run(TRunSettings{ScalingRounds}, Display).Ran) return 4;
  }
  std::ifstream Status("/proc/self/status");
  for (std::string Line; std::getline(Status, Line);)
    if (Line.rfind("VmHWM:", 0) == 0) {
      std::printf("%ld\n", std::atol(Line.c_str() + 6));
      return 0;
    }
  return 5;
}

void RegisterLargeElectorateBenchmarks() {
  const std::vector<std::pair<std::string, TElectorateCase>> Cases = {
      {"10000x20", {10000, 20}},
      {"100000x2", {100000, 2}},
      {"100000x2/cache-64MB", {100000, 2, 64}},
      {"1000000x1", {1000000, 1}},
  };
  for (const auto& [Name, Case] : Cases)
    benchmark::RegisterBenchmark(("LargeElectorate/" + Name).c_str(), LargeElectorate, Case)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("LargeElectorate/VoterRoundRatio", VoterRoundRatio)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);

  // The engine's defaults (the budget of 1024 MiB, pruning, exact columns kept up to 1 MiB) against
  // every fixed choice of budget and pruning with columns of any length kept, at each size of
  // electorate: the same 200,000 voter-runs (50 rounds) at each but the largest.
  for (const auto& [Voters, Runs] : {std::pair{1000, 200}, {10000, 20}, {100000, 2}, {1000000, 1}}) {
    const std::string Size = "EngineDefaults/" + std::to_string(Voters) + "x" + std::to_string(Runs);
    std::vector<std::pair<std::string, TElectorateCase>> Choices = {{Size + "/defaults", {Voters, Runs}}};
    for (const int CacheMiB : {16, 64, 256, 1024, 4096})
      for (const bool Prune : {true, false})
        Choices.push_back({Size + "/cache-" + std::to_string(CacheMiB) + "MB/" + (Prune ? "prune" : "no-prune"),
                           {Voters, Runs, CacheMiB, Prune, true}});
    for (const auto& [Name, Case] : Choices)
      benchmark::RegisterBenchmark(Name.c_str(), LargeElectorate, Case)
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace quorvane::bench
