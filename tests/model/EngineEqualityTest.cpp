// Whole runs of the engine against the plain transcription, compared bit for bit at the start of
// every round and at the end of every run: every party's cell, Popularity, Votes and LastVotes, the
// grid's party marks, every log line and the generator's stream. Each scenario makes two runs back
// to back (a run continues from the last), then a reset to a new population and a third run (the
// engine must drop what it kept for the old voters). Each side builds its populations with its own
// set-up, and the two populations are compared too. The plain transcription runs each scenario
// once; the engine runs it in every set-up it has: each instruction set, cache and memory of
// results on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <tuple>
#include <vector>

#include "EngineSettingsMatrix.h"
#include "RecordingListener.h"
#include "ReferenceState.h"
#include "model/ModelSettings.h"
#include "model/ShareKernels.h"
#include "model/UtilityCache.h"
#include "model/PopulationSetup.h"
#include "model/SimulationRun.h"
#include "reference/PlainModel.h"
#include "reference/PlainRun.h"
#include "reference/PlainSetup.h"

namespace quorvane {
namespace {

struct TPartySnapshot {
  int32_t Id, X, Y;
  uint64_t Popularity, Votes, LastVotes;  // the bits of each Double
  friend bool operator==(const TPartySnapshot&, const TPartySnapshot&) = default;
};

using TSnapshot = std::vector<TPartySnapshot>;

// The same for the engine's state and the reference's.
template <class TState>
TSnapshot Snap(const TState& State) {
  TSnapshot Result;
  for (int p = 1; p <= MaxParties; ++p) {
    const auto& Party = State.Parties[p];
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

template <class TState>
std::vector<int32_t> Marks(const TState& State) {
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
// Reset(Seed) builds the population of a seed in State; Stream is the one the runs draw from.
template <class TState, class TStream, class TReset, class TRunOnce>
TRecord Record(const TState& State, TStream& Stream, const TCase& Case, TReset&& Reset, TRunOnce&& RunOnce) {
  const uint32_t Seed = std::get<4>(Case);
  TRecord Result;
  for (int RunNo = 1; RunNo <= 3; ++RunNo) {
    if (RunNo != 2) Reset(RunNo == 1 ? Seed : Seed + 1);
    Result.Logs.push_back(RunOnce([&](int) { Result.Snapshots.push_back(Snap(State)); }));
    Result.Snapshots.push_back(Snap(State));
    Result.MarksAfterRun.push_back(Marks(State));
  }
  Result.NextDraw = Stream.UniformBelow(1u << 31);
  return Result;
}

// The reference's record, and its two populations for the engine's to be compared with.
struct TPlainRecord {
  TRecord Record;
  std::vector<std::unique_ptr<reference::TState>> Populations;
};

TPlainRecord RecordPlain(const TCase& Case) {
  auto Model = std::make_unique<reference::TModel>();
  const auto [Distribution, PartiesIndex, Rule, RoundsIndex, Seed] = Case;
  const int Rounds = RoundsForIndex(RoundsIndex);
  TPlainRecord Result;
  Result.Record = Record(
      Model->State, Model->Stream, Case,
      [&](uint32_t PopulationSeed) {
        reference::StartupValues(Model->State, Model->Stream, Distribution, PartiesIndex, PopulationSeed);
        Result.Populations.push_back(std::make_unique<reference::TState>(Model->State));
      },
      [&](const std::function<void(int)>& AtRoundStart) {
        std::vector<std::string> Log;
        reference::Run(Model->State, Model->Stream, Rounds, Rule, Log, AtRoundStart);
        return Log;
      });
  return Result;
}

// Each of the engine's populations is compared with the reference's as it is built.
TRecord RecordEngine(const TCase& Case, TModel& Model, const TPlainRecord& Plain) {
  const auto [Distribution, PartiesIndex, Rule, RoundsIndex, Seed] = Case;
  std::size_t Populations = 0;
  const auto Reset = [&](uint32_t PopulationSeed) {
    StartupValues(Model.State, Model.Random, Distribution, PartiesIndex, PopulationSeed);
    EXPECT_TRUE(testing::SamePopulation(Model.State, *Plain.Populations.at(Populations++)))
        << "the set-up of seed " << PopulationSeed;
  };
  return Record(Model.State, Model.Random, Case, Reset, [&](const std::function<void(int)>& AtRoundStart) {
    testing::TRecordingListener Display;
    Display.AtRoundStart = AtRoundStart;
    const TRunSettings Settings{RoundsForIndex(std::get<3>(Case)), static_cast<TPopularity>(std::get<2>(Case))};
    TSimulationRun(Model, Settings, Display).Run();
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
  const TPlainRecord Plain = RecordPlain(GetParam());
  const bool LongRuns = std::get<3>(GetParam()) >= 2;
  const bool Constant = std::get<2>(GetParam()) == 0;
  for (const testing::TNamedSettings& Named : testing::AllEngineSettings()) {
    SCOPED_TRACE(Named.Name);
    auto Model = std::make_unique<TModel>();
    Model->Engine.Settings = Named.Settings;
    ExpectSame(RecordEngine(GetParam(), *Model, Plain), Plain.Record);
    const TEngineStats& Stats = Model->Engine.Stats;
    if (!Named.Settings.RememberResults) {
      EXPECT_EQ(Stats.TurnsRemembered + Stats.CountsRemembered, 0u);
    } else if (LongRuns) {
      EXPECT_GT(Stats.TurnsRemembered, 0u);
      if (Constant) {
        EXPECT_GT(Stats.CountsRemembered, 0u);
      }
    }
    EXPECT_EQ(Model->Engine.Utilities().Fills() > 0, Named.Settings.CacheUtilities);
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

// The open settings, varied one at a time around a base case: 1,000 voters from the first cloud,
// 4 parties, 37 rounds, popularity by votes. Each case builds one population on each side and makes
// two runs on it back to back.
struct TOpenCase {
  const char* Name = "";
  int Distribution = 0;
  int32_t Voters = 1000;
  int Parties = 4;
  int32_t Rounds = 37;
  int Rule = 1;
  uint32_t Seed = 5;
  bool OwnElectorate = false;
  std::vector<TCellPosition> Starts;
  bool Stop = false;
  int Settles = -1;  // with Stop: 1 when the first run must end before its last round, 0 when it must not
};

void PrintTo(const TOpenCase& Case, std::ostream* Out) { *Out << Case.Name; }

// 300 voters spread beyond the plane on every side, some far outside it, several on one pixel.
TElectorate TestElectorate() {
  TElectorate Result;
  for (int32_t i = 1; i <= 280; ++i) {
    Result.XY.push_back(i * 37 % 460 - 30);
    Result.XY.push_back(i * 53 % 440 - 20);
  }
  for (int i = 0; i < 16; ++i) {
    Result.XY.push_back(203);
    Result.XY.push_back(-5);
  }
  for (const int32_t Far : {-20000, 20000}) {
    Result.XY.push_back(Far);
    Result.XY.push_back(-Far);
    Result.XY.push_back(Far);
    Result.XY.push_back(Far);
  }
  return Result;
}

std::vector<int32_t> StartPairs(const std::vector<TCellPosition>& Starts) {
  std::vector<int32_t> Pairs;
  for (const TCellPosition Start : Starts) {
    Pairs.push_back(Start.Column);
    Pairs.push_back(Start.Row);
  }
  return Pairs;
}

TPlainRecord RecordPlainOpen(const TOpenCase& Case) {
  auto Model = std::make_unique<reference::TModel>();
  const TElectorate Electorate = TestElectorate();
  const std::vector<int32_t> Starts = StartPairs(Case.Starts);
  TPlainRecord Result;
  reference::StartupValues(Model->State, Model->Stream, Case.Distribution,
                           Case.OwnElectorate ? Electorate.Count() : Case.Voters, Case.Parties,
                           Case.OwnElectorate ? Electorate.XY.data() : nullptr,
                           Starts.empty() ? nullptr : Starts.data(), Case.Seed);
  Result.Populations.push_back(std::make_unique<reference::TState>(Model->State));
  for (int RunNo = 1; RunNo <= 2; ++RunNo) {
    std::vector<std::string> Log;
    reference::Run(Model->State, Model->Stream, Case.Rounds, Case.Rule, Log,
                   [&](int) { Result.Record.Snapshots.push_back(Snap(Model->State)); }, Case.Stop);
    Result.Record.Logs.push_back(Log);
    Result.Record.Snapshots.push_back(Snap(Model->State));
    Result.Record.MarksAfterRun.push_back(Marks(Model->State));
  }
  Result.Record.NextDraw = Model->Stream.UniformBelow(1u << 31);
  return Result;
}

TRecord RecordEngineOpen(const TOpenCase& Case, TModel& Model, const TPlainRecord& Plain) {
  TPopulationSettings Population;
  Population.Distribution = static_cast<TDistribution>(Case.Distribution);
  Population.VoterCount = Case.Voters;
  Population.PartyCount = Case.Parties;
  if (Case.OwnElectorate) Population.Electorate = TestElectorate();
  Population.StartCells = Case.Starts;
  StartupValues(Model.State, Model.Random, Population, Case.Seed);
  EXPECT_TRUE(testing::SamePopulation(Model.State, *Plain.Populations.at(0)));
  TRecord Result;
  for (int RunNo = 1; RunNo <= 2; ++RunNo) {
    testing::TRecordingListener Display;
    Display.AtRoundStart = [&](int) { Result.Snapshots.push_back(Snap(Model.State)); };
    const TRunSettings Settings{Case.Rounds, static_cast<TPopularity>(Case.Rule), Case.Stop};
    EXPECT_FALSE(RunSettingsFault(Settings).has_value());
    TSimulationRun(Model, Settings, Display).Run();
    Result.Logs.push_back(Display.Log);
    Result.Snapshots.push_back(Snap(Model.State));
    Result.MarksAfterRun.push_back(Marks(Model.State));
  }
  Result.NextDraw = Model.Random.UniformBelow(1u << 31);
  return Result;
}

class OpenSettingsEquality : public ::testing::TestWithParam<TOpenCase> {};

TEST_P(OpenSettingsEquality, EveryEngineSetUpMatchesThePlainTranscriptionBitForBit) {
  const TOpenCase& Case = GetParam();
  const TPlainRecord Plain = RecordPlainOpen(Case);
  // Rounds of the first run, from its log: a round writes one line per party, the run one more.
  const std::size_t FirstRunLines = Plain.Record.Logs.at(0).size();
  const int32_t RoundsMade = Case.Parties > 0 ? static_cast<int32_t>((FirstRunLines - 1) / Case.Parties) : 0;
  const int32_t Voters = Case.OwnElectorate ? TestElectorate().Count() : Case.Voters;
  if (Voters == 0) {
    EXPECT_EQ(RoundsMade, 1);
  } else if (Case.Settles == 1) {
    EXPECT_LT(RoundsMade, Case.Rounds) << "the case must settle before its last round";
  } else {
    EXPECT_EQ(RoundsMade, Case.Rounds);
  }
  for (const testing::TNamedSettings& Named : testing::AllEngineSettings()) {
    SCOPED_TRACE(Named.Name);
    auto Model = std::make_unique<TModel>();
    Model->Engine.Settings = Named.Settings;
    ExpectSame(RecordEngineOpen(Case, *Model, Plain), Plain.Record);
  }
}

// The cache's budget changes only how much it keeps: with room for no column (the cache is then off),
// for exactly the columns of one count and one more (evicting all the time), for a few more, and the
// default, every run matches the plain transcription. The memory of results is off, so every count
// and turn goes to the columns.
TEST(OpenSettingsEquality, EveryCacheBudgetGivesTheSameResults) {
  TOpenCase Case;
  Case.Name = "Base";
  const TPlainRecord Plain = RecordPlainOpen(Case);
  const std::size_t Column = static_cast<std::size_t>(RoundUpToLanes(Case.Voters)) * sizeof(double);
  for (const std::size_t Budget : {std::size_t{0}, Column * TUtilityCache::LeastSlots - 1,
                                   Column * TUtilityCache::LeastSlots, Column * 23, DefaultCacheBytes}) {
    SCOPED_TRACE("budget " + std::to_string(Budget));
    auto Model = std::make_unique<TModel>();
    Model->Engine.Settings = TEngineSettings{WidestSimdPath(), true, false, Budget};
    ExpectSame(RecordEngineOpen(Case, *Model, Plain), Plain.Record);
    const TUtilityCache& Cache = Model->Engine.Utilities();
    if (Budget < Column * TUtilityCache::LeastSlots) {
      EXPECT_EQ(Cache.SlotCount(), 0);
      EXPECT_EQ(Cache.Fills(), 0u);
    } else {
      EXPECT_EQ(Cache.SlotCount(), static_cast<int>(std::min<std::size_t>(Budget / Column, TUtilityCache::Slots)));
      EXPECT_GT(Cache.Fills(), static_cast<uint64_t>(Cache.SlotCount()) * (Budget == DefaultCacheBytes ? 0 : 1))
          << "a small pool must have given columns away and worked them out again";
    }
  }
}

// The two large cases: 100,000 voters, or 20,000 where the sanitizers make the plain transcription
// too slow for 100,000.
#ifdef QUORVANE_REDUCED_TABLES
constexpr int32_t ManyVoters = 20000;
#else
constexpr int32_t ManyVoters = 100000;
#endif

// The base case changed by one factor.
TOpenCase Varied(const char* Name, const std::function<void(TOpenCase&)>& Change) {
  TOpenCase Case;
  Case.Name = Name;
  Change(Case);
  return Case;
}

INSTANTIATE_TEST_SUITE_P(
    OneFactorAtATime, OpenSettingsEquality,
    ::testing::Values(Varied("Base", [](TOpenCase&) {}), Varied("OneParty", [](TOpenCase& C) { C.Parties = 1; }),
                      Varied("SevenParties", [](TOpenCase& C) { C.Parties = 7; }),
                      Varied("TenParties", [](TOpenCase& C) { C.Parties = 10; }),
                      Varied("OneRound", [](TOpenCase& C) { C.Rounds = 1; }),
                      Varied("NoVoters", [](TOpenCase& C) { C.Voters = 0; }),
                      Varied("OneVoter", [](TOpenCase& C) { C.Voters = 1; }),
                      Varied("BimodalOddVoters", [](TOpenCase& C) { C.Distribution = 1, C.Voters = 37; }),
                      Varied("ConstantRule", [](TOpenCase& C) { C.Rule = 0; }),
                      Varied("OwnElectorate", [](TOpenCase& C) { C.OwnElectorate = true; }),
                      Varied("GivenStartCells", [](TOpenCase& C) { C.Starts = {{1, 1}, {50, 50}, {25, 3}, {26, 3}}; }),
                      Varied("StopSettles", [](TOpenCase& C) { C.Stop = true, C.Rule = 0, C.Settles = 1; }),
                      Varied("StopDoesNotSettle", [](TOpenCase& C) { C.Stop = true, C.Rounds = 3, C.Settles = 0; }),
                      Varied("ManyVoters", [](TOpenCase& C) { C.Voters = ManyVoters; }),
                      Varied("ManyVotersBimodalTenParties",
                             [](TOpenCase& C) { C.Voters = ManyVoters, C.Distribution = 1, C.Parties = 10, C.Rounds = 5; })),
    [](const ::testing::TestParamInfo<TOpenCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace quorvane
