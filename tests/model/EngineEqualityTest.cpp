// Whole runs of the engine against the plain transcription, compared bit for bit at the start of
// every round and at the end of every run: every party's cell, Popularity, Votes and LastVotes, the
// grid's party marks, every log line and the generator's stream. Each scenario makes two runs back
// to back (a run continues from the last), then a reset to a new population and a third run (the
// engine must drop what it kept for the old voters). The plain transcription runs each scenario
// once; the engine runs it in every set-up it has: each instruction set, cache and memory of
// results on and off.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <tuple>
#include <vector>

#include "EngineSettingsMatrix.h"
#include "PlainTranscription.h"
#include "RecordingDisplay.h"
#include "model/PopulationSetup.h"
#include "model/SimulationRun.h"

namespace quorvane {
namespace {

struct TPartySnapshot {
  int32_t Id, X, Y;
  uint64_t Popularity, Votes, LastVotes;  // the bits of each Double
  friend bool operator==(const TPartySnapshot&, const TPartySnapshot&) = default;
};

using TSnapshot = std::vector<TPartySnapshot>;

TSnapshot Snap(const TModelState& State) {
  TSnapshot Result;
  for (int p = 1; p <= MaxParties; ++p) {
    const TParty& Party = State.Parties[p];
    Result.push_back({Party.Id, Party.X, Party.Y, std::bit_cast<uint64_t>(Party.Popularity),
                      std::bit_cast<uint64_t>(Party.Votes), std::bit_cast<uint64_t>(Party.LastVotes)});
  }
  return Result;
}

std::string Describe(const TSnapshot& Snapshot) {
  std::ostringstream Out;
  for (const auto& P : Snapshot)
    Out << P.Id << "@(" << P.X << "," << P.Y << ") pop " << std::bit_cast<double>(P.Popularity) << " votes "
        << std::bit_cast<double>(P.Votes) << " last " << std::bit_cast<double>(P.LastVotes) << "\n";
  return Out.str();
}

std::vector<int32_t> Marks(const TModelState& State) {
  std::vector<int32_t> Result;
  for (int i = 1; i <= GridSize; ++i)
    for (int j = 1; j <= GridSize; ++j) Result.push_back(State.Grid[i][j].Party);
  return Result;
}

// Everything a scenario shows: snapshots at the start of every round and the end of every run, the
// log and party marks of every run, and the generator's next output at the end.
struct TRecord {
  std::vector<TSnapshot> Snapshots;
  std::vector<std::vector<std::string>> Logs;
  std::vector<std::vector<int32_t>> MarksAfterRun;
  uint32_t NextDraw = 0;
};

// distribution index, parties index, popularity rule, rounds index, seed
using TCase = std::tuple<int, int, int, int, uint32_t>;

// Two runs on the scenario's population, a reset to the population of the next seed, a third run.
template <class TRunOnce>
TRecord Record(TModel& Model, const TCase& Case, TRunOnce&& RunOnce) {
  const auto [Distribution, PartiesIndex, Rule, RoundsIndex, Seed] = Case;
  TRecord Result;
  for (int RunNo = 1; RunNo <= 3; ++RunNo) {
    if (RunNo != 2)
      StartupValues(Model.State, Model.Random, Distribution, PartiesIndex, RunNo == 1 ? Seed : Seed + 1);
    Result.Logs.push_back(RunOnce([&](int) { Result.Snapshots.push_back(Snap(Model.State)); }));
    Result.Snapshots.push_back(Snap(Model.State));
    Result.MarksAfterRun.push_back(Marks(Model.State));
  }
  Result.NextDraw = Model.Random.UniformBelow(1u << 31);
  return Result;
}

TRecord RecordPlain(const TCase& Case) {
  auto Model = std::make_unique<TModel>();
  const int Rule = std::get<2>(Case);
  const int Rounds = RoundsForIndex(std::get<3>(Case));
  return Record(*Model, Case, [&](const std::function<void(int)>& AtRoundStart) {
    std::vector<std::string> Log;
    plain::Run(*Model, Rounds, Rule, Log, AtRoundStart);
    return Log;
  });
}

TRecord RecordEngine(const TCase& Case, TModel& Model) {
  return Record(Model, Case, [&](const std::function<void(int)>& AtRoundStart) {
    testing::TRecordingDisplay Display;
    Display.Rounds = std::get<3>(Case);
    Display.Popularity = std::get<2>(Case);
    Display.AtRoundStart = AtRoundStart;
    EXPECT_TRUE(RunSimulation(Model, Display));
    return Display.Log;
  });
}

void ExpectSame(const TRecord& Engine, const TRecord& Plain) {
  ASSERT_EQ(Engine.Snapshots.size(), Plain.Snapshots.size());
  for (std::size_t k = 0; k < Engine.Snapshots.size(); ++k)
    ASSERT_EQ(Engine.Snapshots[k], Plain.Snapshots[k]) << "snapshot " << k << "\nengine:\n"
                                                       << Describe(Engine.Snapshots[k]) << "plain:\n"
                                                       << Describe(Plain.Snapshots[k]);
  EXPECT_EQ(Engine.Logs, Plain.Logs);
  EXPECT_EQ(Engine.MarksAfterRun, Plain.MarksAfterRun);
  EXPECT_EQ(Engine.NextDraw, Plain.NextDraw) << "the two streams must have made the same number of draws";
}

class EngineEquality : public ::testing::TestWithParam<TCase> {};

// Runs of 100 rounds or more settle into positions they have held before, so there the memory of
// results must really answer: the equality would prove nothing about it if it never did.
TEST_P(EngineEquality, EveryEngineSetUpMatchesThePlainTranscriptionBitForBit) {
  const TRecord Plain = RecordPlain(GetParam());
  const bool LongRuns = std::get<3>(GetParam()) >= 2;
  const bool Constant = std::get<2>(GetParam()) == 0;
  for (const testing::TNamedSettings& Named : testing::AllEngineSettings()) {
    SCOPED_TRACE(Named.Name);
    auto Model = std::make_unique<TModel>();
    Model->Engine.Settings = Named.Settings;
    ExpectSame(RecordEngine(GetParam(), *Model), Plain);
    const TEngineStats& Stats = Model->Engine.Stats;
    if (!Named.Settings.RememberResults) {
      EXPECT_EQ(Stats.TurnsRemembered + Stats.CountsRemembered, 0u);
    } else if (LongRuns) {
      EXPECT_GT(Stats.TurnsRemembered, 0u);
      if (Constant) {
        EXPECT_GT(Stats.CountsRemembered, 0u);
      }
    }
    EXPECT_EQ(Model->Engine.Utilities.Fills() > 0, Named.Settings.CacheUtilities);
  }
}

std::string CaseName(const ::testing::TestParamInfo<TCase>& Info) {
  static const char* const Distributions[] = {"Unimodal", "Bimodal", "Flat"};
  const auto [Distribution, PartiesIndex, Rule, RoundsIndex, Seed] = Info.param;
  return std::string(Distributions[Distribution]) + "_" + std::to_string(PartiesForIndex(PartiesIndex)) +
         "Parties_" + (Rule == 0 ? "Constant" : "VotesDependent") + "_" +
         std::to_string(RoundsForIndex(RoundsIndex)) + "Rounds_Seed" + std::to_string(Seed);
}

// Every distribution under each rule with each number of parties and two seeds, 20 rounds a run.
INSTANTIATE_TEST_SUITE_P(AllSettings, EngineEquality,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0, 1, 2, 3),
                                            ::testing::Values(0, 1), ::testing::Values(0),
                                            ::testing::Values(11u, 4u)),
                         CaseName);

// Longer runs, where parties meet on shared cells, popularity drifts further and positions repeat.
INSTANTIATE_TEST_SUITE_P(LongerRuns, EngineEquality,
                         ::testing::Values(TCase{0, 2, 1, 2, 3u}, TCase{1, 1, 0, 2, 5u}, TCase{2, 0, 1, 3, 9u},
                                           TCase{0, 3, 0, 2, 2u}, TCase{2, 3, 1, 2, 1u}),
                         CaseName);

}  // namespace
}  // namespace quorvane
