// Both ways of running a case make the same reset (each by its own set-up), clear the votes and take
// the same snapshot, so that they differ only in the code that makes the run.
#include "StandardWorkload.h"

#include <bit>
#include <chrono>

#include "LogDisplay.h"
#include "model/PopulationSetup.h"
#include "reference/PlainRun.h"
#include "reference/PlainSetup.h"

namespace quorvane::bench {

std::vector<TWorkloadCase> StandardWorkload() {
  std::vector<TWorkloadCase> Cases;
  for (int Distribution = 0; Distribution <= 2; ++Distribution)
    for (int Rule = 0; Rule <= 1; ++Rule)
      for (uint32_t Seed = 1; Seed <= 3; ++Seed) Cases.push_back({Distribution, Rule, Seed});
  return Cases;
}

std::string CaseName(const TWorkloadCase& Case) {
  static const char* const Distributions[] = {"unimodal", "bimodal", "flat"};
  return std::string(Distributions[Case.Distribution]) + (Case.Rule == 0 ? "/constant" : "/votes-dependent") +
         "/seed" + std::to_string(Case.Seed);
}

namespace {

// Every field of every entry of Parties (entry 0 included), in the same form for both states.
template <class TPartyArray>
std::vector<uint64_t> PartyBits(const TPartyArray& Parties) {
  std::vector<uint64_t> Bits;
  for (const auto& Party : Parties) {
    Bits.push_back(static_cast<uint64_t>(static_cast<uint32_t>(Party.Id)));
    Bits.push_back(static_cast<uint64_t>(static_cast<uint32_t>(Party.X)));
    Bits.push_back(static_cast<uint64_t>(static_cast<uint32_t>(Party.Y)));
    Bits.push_back(std::bit_cast<uint64_t>(Party.Popularity));
    Bits.push_back(std::bit_cast<uint64_t>(Party.Votes));
    Bits.push_back(std::bit_cast<uint64_t>(Party.LastVotes));
  }
  return Bits;
}

template <class TState, class TRun>
TRunOutcome Timed(TState& State, TRun&& Run) {
  for (auto& Party : State.Parties) Party.Votes = Party.LastVotes = 0.0;  // as in a fresh program
  TRunOutcome Outcome;
  Outcome.Log.reserve(2100);
  const auto Start = std::chrono::steady_clock::now();
  Run(Outcome.Log);
  Outcome.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  Outcome.Parties = PartyBits(State.Parties);
  return Outcome;
}

}  // namespace

TRunOutcome RunThroughEngine(TSimulation& Simulation, const TWorkloadCase& Case) {
  TPopulationSettings Population;
  Population.Distribution = static_cast<TDistribution>(Case.Distribution);
  Population.PartyCount = PartiesForIndex(WorkloadPartiesIndex);
  Simulation.NewPopulation(Population, Case.Seed);
  return Timed(Simulation.Model().State, [&](std::vector<std::string>& Log) {
    TLogDisplay Display;
    Simulation.Run(TRunSettings{WorkloadRounds, static_cast<TPopularity>(Case.Rule)}, Display);
    Log = std::move(Display.Log);
  });
}

TRunOutcome RunThroughPlain(reference::TModel& Model, const TWorkloadCase& Case) {
  reference::StartupValues(Model.State, Model.Stream, Case.Distribution, WorkloadPartiesIndex, Case.Seed);
  return Timed(Model.State, [&](std::vector<std::string>& Log) {
    reference::Run(Model.State, Model.Stream, WorkloadRounds, Case.Rule, Log, [](int) {});
  });
}

}  // namespace quorvane::bench
