// Both ways of running a case share the reset and the snapshot, so that they differ only in the
// engine that makes the run.
#include "StandardWorkload.h"

#include <bit>
#include <chrono>

#include "LogDisplay.h"
#include "PlainTranscription.h"
#include "model/PopulationSetup.h"
#include "model/SimulationRun.h"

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

std::vector<uint64_t> PartyBits(const TModelState& State) {
  std::vector<uint64_t> Bits;
  for (const TParty& Party : State.Parties) {
    Bits.push_back(static_cast<uint64_t>(static_cast<uint32_t>(Party.Id)));
    Bits.push_back(static_cast<uint64_t>(static_cast<uint32_t>(Party.X)));
    Bits.push_back(static_cast<uint64_t>(static_cast<uint32_t>(Party.Y)));
    Bits.push_back(std::bit_cast<uint64_t>(Party.Popularity));
    Bits.push_back(std::bit_cast<uint64_t>(Party.Votes));
    Bits.push_back(std::bit_cast<uint64_t>(Party.LastVotes));
  }
  return Bits;
}

template <class TRun>
TRunOutcome Timed(TModel& Model, const TWorkloadCase& Case, TRun&& Run) {
  StartupValues(Model.State, Model.Random, Case.Distribution, WorkloadPartiesIndex, Case.Seed);
  for (TParty& Party : Model.State.Parties) Party.Votes = Party.LastVotes = 0.0;  // as in a fresh program
  TRunOutcome Outcome;
  Outcome.Log.reserve(2100);
  const auto Start = std::chrono::steady_clock::now();
  Run(Outcome.Log);
  Outcome.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  Outcome.Parties = PartyBits(Model.State);
  return Outcome;
}

}  // namespace

TRunOutcome RunThroughEngine(TModel& Model, const TWorkloadCase& Case) {
  return Timed(Model, Case, [&](std::vector<std::string>& Log) {
    TLogDisplay Display(WorkloadRoundsIndex, Case.Rule);
    RunSimulation(Model, Display);
    Log = std::move(Display.Log);
  });
}

TRunOutcome RunThroughPlain(TModel& Model, const TWorkloadCase& Case) {
  return Timed(Model, Case, [&](std::vector<std::string>& Log) {
    plain::Run(Model, WorkloadRounds, Case.Rule, Log, [](int) {});
  });
}

}  // namespace quorvane::bench
