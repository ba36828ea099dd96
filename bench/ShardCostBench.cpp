// The cost of one item of a sweep by distribution, parties and rounds, as the runner pays it: a
// population set up and one run made on a model that a worker thread keeps from item to item,
// measured in the thread's CPU time so that other work on the machine counts less. The shards'
// weight table (batch/ShardCuts.cpp) was calibrated from these figures: one weight unit is 0.1 ms.
// The popularity rule is left out: it never changes a move, so it hardly changes the cost.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>

#include "LogDisplay.h"
#include "model/PopulationSetup.h"
#include "model/Simulation.h"

namespace quorvane::bench {

namespace {

double ThreadSeconds() {
  timespec Now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

// Each iteration: sixteen seeds (the cost varies much from seed to seed); the time is the mean
// per item.
void ShardCost(benchmark::State& State, int Distribution, int Parties, int32_t Rounds) {
  TSimulation Simulation;
  uint32_t Seed = 0;
  for (auto _ : State) {
    int Items = 0;
    const double Start = ThreadSeconds();
    for (int s = 0; s < 16; ++s) {
      TPopulationSettings Population;
      Population.Distribution = static_cast<TDistribution>(Distribution);
      Population.PartyCount = Parties;
      Simulation.NewPopulation(Population, ++Seed);
      TLogDisplay Display;
      if (!Simulation.Run(TRunSettings{Rounds}, Display).Ran) {
        State.SkipWithError("the run did not start");
        return;
      }
      ++Items;
    }
    State.SetIterationTime((ThreadSeconds() - Start) / Items);
  }
  State.SetLabel("CPU time per item: population and one run");
}

}  // namespace

void RegisterShardCostBenchmarks() {
  for (int Distribution = 0; Distribution < 3; ++Distribution)
    for (int Parties = 1; Parties <= 10; ++Parties)
      for (const int32_t Rounds : {1, 20, 50, 100, 200, 500, 1000, 2000})
        benchmark::RegisterBenchmark(("ShardCost/distribution:" + std::to_string(Distribution) +
                                      "/parties:" + std::to_string(Parties) + "/rounds:" + std::to_string(Rounds))
                                         .c_str(),
                                     ShardCost, Distribution, Parties, Rounds)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}

}  // namespace quorvane::bench
