// Each iteration makes a fresh model and population, so no column or remembered result of an earlier
// iteration shortens the run; only the run itself is timed, set-up excluded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "LogDisplay.h"
#include "StandardWorkload.h"
#include "VoterScaling.h"
#include "model/Simulation.h"

namespace quorvane::bench {

namespace {

void VoterScaling(benchmark::State& State, int32_t Voters) {
  uint32_t Seed = 0;
  for (auto _ : State) {
    TSimulation Simulation;
    TPopulationSettings Population;
    Population.VoterCount = Voters;
    Population.PartyCount = 10;
    Simulation.NewPopulation(Population, ++Seed);
    TLogDisplay Display;
    const auto Start = std::chrono::steady_clock::now();
    const bool Ran = Simulation.Run(TRunSettings{ScalingRounds}, Display).Ran;
    const std::chrono::duration<double> Seconds = std::chrono::steady_clock::now() - Start;
    if (!Ran) {
      State.SkipWithError("the run did not start");
      return;
    }
    State.SetIterationTime(Seconds.count());
  }
  State.SetLabel("10 parties, 50 rounds, unimodal; time per run");
}

}  // namespace

void RegisterVoterScalingBenchmarks() {
  for (const int32_t Voters : {1000, 10000, 100000, 1000000})
    benchmark::RegisterBenchmark(("VoterScaling/" + std::to_string(Voters)).c_str(), VoterScaling, Voters)
        ->UseManualTime()
        ->Iterations(Voters >= 1000000 ? 1 : 3)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace quorvane::bench
