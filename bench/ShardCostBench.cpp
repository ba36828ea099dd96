// The cost of one item of a sweep by distribution, parties and rounds, as the runner pays it: a
// population set up and one run made on a model that a worker thread keeps from item to item,
// measured in the thread's CPU time so that other work on the machine counts less. The shards'
// weight table (experiment/ShardCuts.cpp) was calibrated from these figures: one weight unit is
// 0.1 ms. The popularity rule is left out: it never changes a move, so it hardly changes the cost.
//
// ShardCostRules does the same for the parties' decision rules and the vote model (unimodal voters):
// every party under one rule, and the mixed sets the weights are checked on, from which the
// weights of the rules beside the climbers' table were calibrated.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "LogDisplay.h"
#include "ThreadSeconds.h"
#include "model/PopulationSetup.h"
#include "model/Simulation.h"

namespace quorvane::bench {

namespace {

// Each iteration: sixteen seeds (the cost varies much from seed to seed); the time is the mean
// per item.
void ShardCostOfRun(benchmark::State& State, int Distribution, int Parties, const TRunSettings& Run) {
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
      if (!Simulation.Run(Run, Display).Ran) {
        State.SkipWithError("the run did not start");
        return;
      }
      ++Items;
    }
    State.SetIterationTime((ThreadSeconds() - Start) / Items);
  }
  State.SetLabel("CPU time per item: population and one run");
}

void ShardCost(benchmark::State& State, int Distribution, int Parties, int32_t Rounds) {
  ShardCostOfRun(State, Distribution, Parties, TRunSettings{Rounds});
}

// The rules by name; "a+b+..." names one per party.
const std::vector<std::pair<std::string, TPartyRule>> RuleNames = {{"climber", TPartyRule::Climber},
                                                                   {"sticker", TPartyRule::Sticker},
                                                                   {"aggregator", TPartyRule::Aggregator},
                                                                   {"hunter", TPartyRule::Hunter},
                                                                   {"predator", TPartyRule::Predator}};

TPartyRules RulesOf(const std::string& Text) {
  std::vector<TPartyRule> Named;
  for (std::size_t Start = 0;;) {
    const std::size_t Plus = Text.find('+', Start);
    const std::string Name = Text.substr(Start, Plus == std::string::npos ? std::string::npos : Plus - Start);
    for (const auto& [Word, Rule] : RuleNames)
      if (Word == Name) Named.push_back(Rule);
    if (Plus == std::string::npos) break;
    Start = Plus + 1;
  }
  TPartyRules Rules{};
  for (int p = 1; p <= MaxParties; ++p)
    Rules[static_cast<std::size_t>(p)] = Named.size() == 1 ? Named[0] : Named[static_cast<std::size_t>(p - 1) % Named.size()];
  return Rules;
}

void ShardCostRules(benchmark::State& State, const std::string& Rules, TVoteModel VoteModel, int Parties,
                    int32_t Rounds) {
  TRunSettings Run{Rounds};
  Run.Rules = RulesOf(Rules);
  Run.VoteModel = VoteModel;
  ShardCostOfRun(State, 0, Parties, Run);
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
  struct TCase {
    std::string Rules;
    std::vector<int> Parties;
  };
  std::vector<TCase> Cases;
  for (const auto& [Word, Rule] : RuleNames) Cases.push_back({Word, {2, 4, 7, 10}});
  for (const char* Mixed : {"hunter+aggregator+predator+sticker", "climber+sticker+sticker+sticker",
                            "hunter+sticker+sticker+sticker", "aggregator+sticker+sticker+sticker",
                            "predator+sticker+sticker+sticker"})
    Cases.push_back({Mixed, {4}});
  for (const TCase& Case : Cases)
    for (const auto& [ModelName, Model] :
         {std::pair{"probabilistic", TVoteModel::Probabilistic}, std::pair{"nearest", TVoteModel::Nearest}})
      for (const int Parties : Case.Parties)
        for (const int32_t Rounds : {1, 20, 50, 100, 200, 500, 1000, 2000})
          benchmark::RegisterBenchmark(("ShardCostRules/" + Case.Rules + "/" + ModelName + "/parties:" +
                                        std::to_string(Parties) + "/rounds:" + std::to_string(Rounds))
                                           .c_str(),
                                       ShardCostRules, Case.Rules, Model, Parties, Rounds)
              ->UseManualTime()
              ->Iterations(1)
              ->Unit(benchmark::kMillisecond);
}

}  // namespace quorvane::bench
