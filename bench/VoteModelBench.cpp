// The cost of the vote model: the same sweep of ten climbers over 200 rounds, seeds 1 .. 10, under
// probabilistic and under nearest-party voting, as the runner's worker makes it (one model kept from
// item to item, a population set up and one run per seed), in the thread's CPU time so that other work
// on the machine counts less. The nearest-party kernels compare exact integer distances and divide
// nothing, so their sweep should cost no more than the probabilistic one; and the rules that see no
// trial counts (sticker, hunter, predator) or one pass of the voters (aggregator) far less than a
// climber. The figures are in the README.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>

#include "LogDisplay.h"
#include "ThreadSeconds.h"
#include "model/Simulation.h"

namespace quorvane::bench {

namespace {

void VoteModelSweep(benchmark::State& State, TVoteModel VoteModel, TPartyRule Rule, bool Remember) {
  TEngineSettings Engine;
  Engine.RememberResults = Remember;
  Engine.PruneTurns = Remember;
  TSimulation Simulation(Engine);
  const TEngineStats Before = Simulation.Model().Engine.Stats;
  for (auto _ : State) {
    const double Start = ThreadSeconds();
    for (uint32_t Seed = 1; Seed <= 10; ++Seed) {
      TPopulationSettings Population;
      Population.PartyCount = 10;
      Simulation.NewPopulation(Population, Seed);
      TRunSettings Settings;
      Settings.MaxRound = 200;
      Settings.VoteModel = VoteModel;
      Settings.Rules.fill(Rule);
      TLogDisplay Display;
      if (!Simulation.Run(Settings, Display).Ran) {
        State.SkipWithError("the run did not start");
        return;
      }
    }
    State.SetIterationTime(ThreadSeconds() - Start);
  }
  // How much of the work was worked out rather than remembered: under nearest voting climbers keep
  // moving where under probabilistic voting they settle, and a settled run is answered from memory.
  const TEngineStats& After = Simulation.Model().Engine.Stats;
  State.counters["turns_worked_out"] = static_cast<double>(After.TurnsCounted - Before.TurnsCounted);
  State.counters["turns_remembered"] = static_cast<double>(After.TurnsRemembered - Before.TurnsRemembered);
  State.counters["counts_worked_out"] = static_cast<double>(After.CountsCounted - Before.CountsCounted);
  State.counters["trial_cells_exact"] = static_cast<double>(After.ExactTrialCells - Before.ExactTrialCells);
  State.SetLabel("10 parties, 200 rounds, unimodal, 10,000 voters, seeds 1..10; thread CPU per sweep");
}

}  // namespace

void RegisterVoteModelBenchmarks() {
  const std::pair<const char*, TVoteModel> Models[] = {{"probabilistic", TVoteModel::Probabilistic},
                                                       {"nearest", TVoteModel::Nearest}};
  const std::pair<const char*, TPartyRule> Rules[] = {{"climber", TPartyRule::Climber},
                                                      {"aggregator", TPartyRule::Aggregator},
                                                      {"hunter", TPartyRule::Hunter}};
  for (const auto& [RuleName, Rule] : Rules)
    for (const auto& [ModelName, Model] : Models)
      benchmark::RegisterBenchmark((std::string("VoteModelSweep/") + RuleName + "/" + ModelName).c_str(),
                                   VoteModelSweep, Model, Rule, true)
          ->UseManualTime()
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
  // The kernels' own cost: every count and turn worked out in full, nothing remembered or pruned.
  for (const auto& [ModelName, Model] : Models)
    benchmark::RegisterBenchmark((std::string("VoteModelSweepInFull/climber/") + ModelName).c_str(), VoteModelSweep,
                                 Model, TPartyRule::Climber, false)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace quorvane::bench
