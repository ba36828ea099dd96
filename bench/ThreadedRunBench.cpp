// The run of 1,000,000 voters is measured as a fresh process per sample, with one thread and two
// taken in turn (1, 2, 1, 2, ...) so that a change in the machine's speed meets both alike; the
// figures are the medians of five, the ratio the median of the five pairs' ratios. Wall time is
// taken inside the child, around the population's set-up and the run (what a user waits for,
// without the program's start); CPU time is the child's user + system time from wait4, which
// includes the helpers' work and their waits. One thread's wall is also taken pinned to each core the
// benchmark may use (medians of three), because the cores of a virtual machine, or of a processor
// with cores of two kinds, need not be equally fast: two threads can then do no better than the two
// cores' speeds added, and a one-thread time that landed on the faster core sets the ratio's bar.
//
// The break-even cases time one question, a turn's trial totals of 9 cells with the memory of results
// off and the columns already worked out where they are kept (to 131,072 voters), alone and shared
// with one helper, at voter counts around the engine's threshold (DefaultSharedFrom): below it a
// shared question must not pay, above it it must.
#include "ThreadedRun.h"

#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ChildRun.h"
#include "LogDisplay.h"
#include "Median.h"
#include "model/Simulation.h"

namespace quorvane::bench {

namespace {

constexpr int32_t RunVoters = 1000000;
constexpr int RunParties = 10;
constexpr int RunRounds = 50;

double Seconds(const timeval& Time) {
  return static_cast<double>(Time.tv_sec) + static_cast<double>(Time.tv_usec) * 1e-6;
}

struct TThreadedCost {
  bool Ran = false;
  double WallSeconds = 0.0;
  double CpuSeconds = 0.0;
};

// Cpu: the core the child runs on, or -1 for wherever the system puts it.
TThreadedCost RunChild(int32_t Voters, int Threads, int Cpu = -1) {
  std::vector<std::string> Arguments{"quorvane_bench", std::string(ThreadedRunChildFlag), std::to_string(Voters),
                                     std::to_string(Threads)};
  if (Cpu >= 0) Arguments.push_back(std::to_string(Cpu));
  const TChildRun Child = RunSelf(Arguments);
  TThreadedCost Cost;
  if (!Child.Ran) return Cost;
  Cost.WallSeconds = std::atof(Child.Output.c_str());
  Cost.CpuSeconds = Seconds(Child.Usage.ru_utime) + Seconds(Child.Usage.ru_stime);
  Cost.Ran = Cost.WallSeconds > 0.0;
  return Cost;
}

void OneRunOnThreads(benchmark::State& State) {
  for (auto _ : State) {
    std::vector<double> Wall[2], Cpu[2], Ratios;
    for (int Sample = 0; Sample < 5; ++Sample) {
      for (int t = 0; t < 2; ++t) {
        const TThreadedCost Cost = RunChild(RunVoters, t + 1);
        if (!Cost.Ran) {
          State.SkipWithError("the child process failed");
          return;
        }
        Wall[t].push_back(Cost.WallSeconds);
        Cpu[t].push_back(Cost.CpuSeconds);
      }
      Ratios.push_back(Wall[1].back() / Wall[0].back());
    }
    State.SetIterationTime(Median(Wall[1]));
    State.counters["wall_1_s"] = Median(Wall[0]);
    State.counters["wall_2_s"] = Median(Wall[1]);
    State.counters["cpu_1_s"] = Median(Cpu[0]);
    State.counters["cpu_2_s"] = Median(Cpu[1]);
    State.counters["wall_ratio"] = Median(Ratios);
    // The cores this process may use, at most four of them.
    cpu_set_t Allowed;
    CPU_ZERO(&Allowed);
    if (sched_getaffinity(0, sizeof Allowed, &Allowed) != 0) continue;
    int Measured = 0;
    for (int Cpu = 0; Cpu < CPU_SETSIZE && Measured < 4; ++Cpu) {
      if (!CPU_ISSET(Cpu, &Allowed)) continue;
      std::vector<double> Pinned;
      for (int Sample = 0; Sample < 3; ++Sample) {
        const TThreadedCost Cost = RunChild(RunVoters, 1, Cpu);
        if (Cost.Ran) Pinned.push_back(Cost.WallSeconds);
      }
      if (!Pinned.empty()) State.counters["wall_1_cpu" + std::to_string(Cpu) + "_s"] = Median(Pinned);
      ++Measured;
    }
  }
  State.SetLabel(
      "1,000,000 voters, 10 parties, 50 rounds; medians of 5 pairs, and of 3 pinned to each core; time: wall with 2 "
      "threads");
}

// A population of Voters on an engine of Threads threads that shares every question, its columns for
// one turn of party 1 already worked out.
struct TQuestionCase {
  TSimulation Simulation;
  TTrialCellList Trials;

  TQuestionCase(int32_t Voters, int Threads) : Simulation(Settings(Threads)) {
    TPopulationSettings Population;
    Population.VoterCount = Voters;
    Population.PartyCount = RunParties;
    Simulation.NewPopulation(Population, 1u);
    const TParty& Party = Simulation.State().Parties[1];
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        Trials.Add(TCellPosition{static_cast<uint8_t>(Party.X + dx), static_cast<uint8_t>(Party.Y + dy)});
    Ask();
  }

  static TEngineSettings Settings(int Threads) {
    TEngineSettings Engine;
    Engine.RememberResults = false;
    Engine.Threads = Threads;
    Engine.SharedFrom = 0;
    return Engine;
  }

  double Ask() {
    return Simulation.Model().Engine.TrialTotals(Simulation.State(), 1, Trials)[0];
  }
};

// The question is asked alone and shared in turn, and the ratio taken pair by pair, so that a change
// in the machine's speed during the case meets both alike.
void QuestionBreakEven(benchmark::State& State) {
  const int32_t Voters = static_cast<int32_t>(State.range(0));
  for (auto _ : State) {
    TQuestionCase Alone(Voters, 1), Shared(Voters, 2);
    std::vector<double> Times[2], Ratios;
    for (int Sample = 0; Sample < 31; ++Sample) {
      double Took[2] = {};
      for (int t = 0; t < 2; ++t) {
        TQuestionCase& Case = t == 0 ? Alone : Shared;
        const auto Start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Case.Ask());
        Took[t] = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        Times[t].push_back(Took[t]);
      }
      Ratios.push_back(Took[1] / Took[0]);
    }
    State.SetIterationTime(Median(Times[1]));
    State.counters["us_1"] = Median(Times[0]) * 1e6;
    State.counters["us_2"] = Median(Times[1]) * 1e6;
    State.counters["ratio"] = Median(Ratios);
  }
  State.SetLabel("one turn's trial totals, 9 cells, 10 parties; alone and shared in turn, medians of 31 pairs; time: 2 threads");
}

}  // namespace

int RunThreadedRunChild(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 2;
  if (argc == 5) {
    cpu_set_t Only;
    CPU_ZERO(&Only);
    CPU_SET(std::atoi(argv[4]), &Only);
    if (sched_setaffinity(0, sizeof Only, &Only) != 0) return 5;
  }
  TEngineSettings Engine;
  Engine.Threads = std::atoi(argv[3]);
  TSimulation Simulation(Engine);
  TPopulationSettings Population;
  Population.VoterCount = std::atoi(argv[2]);
  Population.PartyCount = RunParties;
  const auto Start = std::chrono::steady_clock::now();
  Simulation.NewPopulation(Population, 1u);
  TLogDisplay Display;
  if (!Simulation.Run(TRunSettings{RunRounds}, Display).Ran) return 4;
  std::printf("%.6f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
  return 0;
}

void RegisterThreadedRunBenchmarks() {
  benchmark::RegisterBenchmark("ThreadedRun/1000000x1", OneRunOnThreads)
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("ThreadedRun/QuestionBreakEven", QuestionBreakEven)
      ->ArgsProduct({{5000, 10000, 20000, 50000, 100000, 150000, 200000, 300000}})
      ->UseManualTime()
      ->Iterations(1)
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace quorvane::bench
