// Whole runs of the engine against the plain transcription, compared bit for bit at the start of
// every round and at the end of every run: every party's cell, Popularity, Votes and LastVotes, the
// grid's party marks, every log line, the generator's stream and every population built. Each case
// of the first table makes two runs back to back (a run continues from the last), then a reset to a
// new population and a third run (the engine must drop what it kept for the old voters); each case of
// the second varies one open setting and makes two runs on one population.
//
// A case's record is reduced to a SHA-256 digest, pinned in EqualityPins.h. The release build checks
// that the plain transcription still gives every pin, and that every engine set-up on every path
// gives it too; under the sanitizers, where the transcription is the slow side, the engine's slice
// (see EngineSettingsMatrix.h) is checked against the pins alone. A set-up whose digest differs is
// then run again beside the transcription and compared field by field, so a failure names the first
// snapshot, log line or cell that differs, not just two digests.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "EngineSettingsMatrix.h"
#include "EqualityPins.h"
#include "RecordingListener.h"
#include "ReferenceState.h"
#include "model/ModelSettings.h"
#include "model/PopulationSetup.h"
#include "model/ShareKernels.h"
#include "model/SimulationRun.h"
#include "model/UtilityCache.h"
#include "output/Sha256.h"
#include "reference/PlainModel.h"
#include "reference/PlainRun.h"
#include "reference/PlainSetup.h"

namespace quorvane {
namespace {

using testing::TMatrixCell;
using testing::TNamedSettings;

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

// Integers as 4 bytes (a party count and a level as 1), Doubles as the 8 bytes of their bit
// patterns, lowest byte first: the digest does not depend on how a compiler lays out a record.
void Put(std::string& Bytes, uint64_t Value, int Width) {
  for (int b = 0; b < Width; ++b) Bytes += static_cast<char>((Value >> (8 * b)) & 0xFF);
}

// What a set-up makes, the same fields on both sides: the numbers in play, every voter in play and
// the window's 10,000 entries that both sides always hold, every cell of the grid, and Id, cell and
// Popularity of every party in play.
template <class TState>
std::string PopulationBytes(const TState& State) {
  std::string Bytes;
  Put(Bytes, static_cast<uint32_t>(State.VoterCount), 4);
  Put(Bytes, State.PartyCount, 1);
  for (int j = 1; j <= std::max<int>(State.VoterCount, WindowVoters); ++j) {
    Put(Bytes, static_cast<uint32_t>(State.Voters[j].X), 4);
    Put(Bytes, static_cast<uint32_t>(State.Voters[j].Y), 4);
  }
  for (int i = 0; i <= GridSize; ++i)
    for (int r = 0; r <= GridSize; ++r) {
      Put(Bytes, static_cast<uint32_t>(State.Grid[i][r].Count), 4);
      Put(Bytes, State.Grid[i][r].Level, 1);
      Put(Bytes, static_cast<uint32_t>(State.Grid[i][r].Party), 4);
    }
  for (int p = 1; p <= State.PartyCount; ++p) {
    Put(Bytes, static_cast<uint32_t>(State.Parties[p].Id), 4);
    Put(Bytes, static_cast<uint32_t>(State.Parties[p].X), 4);
    Put(Bytes, static_cast<uint32_t>(State.Parties[p].Y), 4);
    Put(Bytes, std::bit_cast<uint64_t>(State.Parties[p].Popularity), 8);
  }
  return Bytes;
}

// Everything a case shows: the bytes of each population built, snapshots at the start of every round
// and the end of every run, the log and party marks of every run, and the generator's next output at
// the end.
struct TRecord {
  std::vector<std::string> Populations;
  std::vector<TSnapshot> Snapshots;
  std::vector<std::vector<std::string>> Logs;
  std::vector<std::vector<int32_t>> MarksAfterRun;
  uint32_t NextDraw = 0;
};

// Each part is preceded by its length, so no two different records run together into the same bytes.
std::string DigestOf(const TRecord& Record) {
  std::string Bytes;
  Put(Bytes, Record.Populations.size(), 4);
  for (const std::string& Population : Record.Populations) {
    Put(Bytes, Population.size(), 8);
    Bytes += Population;
  }
  Put(Bytes, Record.Snapshots.size(), 4);
  for (const TSnapshot& Snapshot : Record.Snapshots)
    for (const TPartySnapshot& P : Snapshot) {
      for (const int32_t Field : {P.Id, P.X, P.Y}) Put(Bytes, static_cast<uint32_t>(Field), 4);
      for (const uint64_t Field : {P.Popularity, P.Votes, P.LastVotes}) Put(Bytes, Field, 8);
    }
  Put(Bytes, Record.Logs.size(), 4);
  for (const std::vector<std::string>& Log : Record.Logs) {
    Put(Bytes, Log.size(), 4);
    for (const std::string& Line : Log) Bytes += Line + "\n";
  }
  Put(Bytes, Record.MarksAfterRun.size(), 4);
  for (const std::vector<int32_t>& Marks : Record.MarksAfterRun)
    for (const int32_t Mark : Marks) Put(Bytes, static_cast<uint32_t>(Mark), 4);
  Put(Bytes, Record.NextDraw, 4);
  return Sha256Hex(Bytes);
}

// The reference's record, and its populations for the engine's to be compared with.
struct TPlainRecord {
  TRecord Record;
  std::vector<std::unique_ptr<reference::TState>> Populations;
};

void ExpectSame(const TRecord& Engine, const TRecord& Plain) {
  EXPECT_EQ(Engine.Populations.size(), Plain.Populations.size());
  ASSERT_EQ(Engine.Snapshots.size(), Plain.Snapshots.size());
  for (std::size_t k = 0; k < Engine.Snapshots.size(); ++k)
    ASSERT_EQ(Engine.Snapshots[k], Plain.Snapshots[k]) << "snapshot " << k << "\nengine:\n"
                                                       << Describe(Engine.Snapshots[k]) << "plain:\n"
                                                       << Describe(Plain.Snapshots[k]);
  EXPECT_EQ(Engine.Logs, Plain.Logs);
  EXPECT_EQ(Engine.MarksAfterRun, Plain.MarksAfterRun);
  EXPECT_EQ(Engine.NextDraw, Plain.NextDraw) << "the two streams must have made the same number of draws";
}

// An engine's population as it is built: its bytes go into the record, and beside the plain
// transcription (when there is one) it is compared field by field with the transcription's.
void NotePopulation(TRecord& Record, const TModelState& State, const TPlainRecord* Plain) {
  if (Plain != nullptr) {
    EXPECT_TRUE(testing::SamePopulation(State, *Plain->Populations.at(Record.Populations.size())))
        << "population " << Record.Populations.size() + 1;
  }
  Record.Populations.push_back(PopulationBytes(State));
}

// Runs a case in each of a cell's set-ups and compares each record's digest with the case's pin.
// A set-up whose digest differs is run once more beside the plain transcription to show where.
// Check looks at each set-up's record and at what the engine counted of its own work.
template <class TCase, class TRecordPlain, class TRecordEngine, class TCheck>
void ExpectEverySetUpGivesThePin(const TMatrixCell<TCase>& Cell, const std::string& CaseName,
                                 TRecordPlain&& RecordPlain, TRecordEngine&& RecordEngine, TCheck&& Check) {
  QUORVANE_SKIP_UNLESS_OFFERED(Cell.Path);
  const std::string Pin = testing::PinnedRecord(CaseName);
  ASSERT_FALSE(Pin.empty()) << "no record pinned for " << CaseName << "; the plain transcription gives "
                            << DigestOf(RecordPlain(Cell.Case).Record);
  for (const TNamedSettings& Named : Cell.SetUps) {
    SCOPED_TRACE(Named.Name);
    auto Model = std::make_unique<TModel>();
    Model->Engine.Settings = Named.Settings;
    const TRecord Record = RecordEngine(Cell.Case, *Model, nullptr);
    Check(Named, *Model, Record);
    const std::string Digest = DigestOf(Record);
    if (Digest == Pin) continue;
    ADD_FAILURE() << "the record's digest is " << Digest << ", pinned " << Pin;
    const TPlainRecord Plain = RecordPlain(Cell.Case);
    EXPECT_EQ(DigestOf(Plain.Record), Pin) << "the plain transcription's record";
    auto Again = std::make_unique<TModel>();
    Again->Engine.Settings = Named.Settings;
    ExpectSame(RecordEngine(Cell.Case, *Again, &Plain), Plain.Record);
  }
}

// The first table: a menu setting each.
// distribution index, parties index, popularity rule, rounds index, seed
using TCase = std::tuple<int, int, int, int, uint32_t>;

std::string CaseName(const TCase& Case) {
  static const char* const Distributions[] = {"Unimodal", "Bimodal", "Flat"};
  const auto [Distribution, PartiesIndex, Rule, RoundsIndex, Seed] = Case;
  return std::string(Distributions[Distribution]) + "_" + std::to_string(PartiesForIndex(PartiesIndex)) +
         "Parties_" + (Rule == 0 ? "Constant" : "VotesDependent") + "_" +
         std::to_string(RoundsForIndex(RoundsIndex)) + "Rounds_Seed" + std::to_string(Seed);
}

// Two runs on the case's population, a reset to the population of the next seed, a third run.
// Reset(Seed) builds the population of a seed in State; Stream is the one the runs draw from.
template <class TState, class TStream, class TReset, class TRunOnce>
TRecord Record(const TState& State, TStream& Stream, const TCase& Case, TReset&& Reset, TRunOnce&& RunOnce) {
  const uint32_t Seed = std::get<4>(Case);
  TRecord Result;
  for (int RunNo = 1; RunNo <= 3; ++RunNo) {
    if (RunNo != 2) Reset(Result, RunNo == 1 ? Seed : Seed + 1);
    Result.Logs.push_back(RunOnce([&](int) { Result.Snapshots.push_back(Snap(State)); }));
    Result.Snapshots.push_back(Snap(State));
    Result.MarksAfterRun.push_back(Marks(State));
  }
  Result.NextDraw = Stream.UniformBelow(1u << 31);
  return Result;
}

TPlainRecord RecordPlain(const TCase& Case) {
  auto Model = std::make_unique<reference::TModel>();
  const auto [Distribution, PartiesIndex, Rule, RoundsIndex, Seed] = Case;
  const int Rounds = RoundsForIndex(RoundsIndex);
  TPlainRecord Result;
  Result.Record = Record(
      Model->State, Model->Stream, Case,
      [&](TRecord& Record, uint32_t PopulationSeed) {
        reference::StartupValues(Model->State, Model->Stream, Distribution, PartiesIndex, PopulationSeed);
        Result.Populations.push_back(std::make_unique<reference::TState>(Model->State));
        Record.Populations.push_back(PopulationBytes(Model->State));
      },
      [&](const std::function<void(int)>& AtRoundStart) {
        std::vector<std::string> Log;
        reference::Run(Model->State, Model->Stream, Rounds, Rule, Log, AtRoundStart);
        return Log;
      });
  return Result;
}

TRecord RecordEngine(const TCase& Case, TModel& Model, const TPlainRecord* Plain) {
  const auto [Distribution, PartiesIndex, Rule, RoundsIndex, Seed] = Case;
  const auto Reset = [&](TRecord& Record, uint32_t PopulationSeed) {
    StartupValues(Model.State, Model.Random, Distribution, PartiesIndex, PopulationSeed);
    NotePopulation(Record, Model.State, Plain);
  };
  return Record(Model.State, Model.Random, Case, Reset, [&](const std::function<void(int)>& AtRoundStart) {
    testing::TRecordingListener Display;
    Display.AtRoundStart = AtRoundStart;
    const TRunSettings Settings{RoundsForIndex(RoundsIndex), static_cast<TPopularity>(Rule)};
    TSimulationRun(Model, Settings, Display).Run();
    return Display.Log;
  });
}

// Every distribution under each rule with each number of parties and two seeds, 20 rounds a run.
std::vector<TCase> AllSettings() {
  std::vector<TCase> Result;
  for (const int Distribution : {0, 1, 2})
    for (const int PartiesIndex : {0, 1, 2, 3})
      for (const int Rule : {0, 1})
        for (const uint32_t Seed : {11u, 4u}) Result.push_back({Distribution, PartiesIndex, Rule, 0, Seed});
  return Result;
}

// Longer runs, where parties meet on shared cells, popularity drifts further and positions repeat.
// The two of 10 parties over 100 rounds are the table's longest (the plain transcription takes about
// 14 s for each, the engine up to 4 s on a path): they are the only cases where many parties keep
// meeting positions of long ago, which is what the memory of results must get right when it is full.
const std::vector<TCase> LongerRuns = {TCase{0, 2, 1, 2, 3u}, TCase{1, 1, 0, 2, 5u}, TCase{2, 0, 1, 3, 9u},
                                       TCase{0, 3, 0, 2, 2u}, TCase{2, 3, 1, 2, 1u}};

// The sanitizers' representatives: each distribution and rule, 2, 3, 5 and 10 parties, and three
// longer runs in which the memory of results answers.
const std::vector<TCase> Representatives = {TCase{0, 0, 0, 0, 11u}, TCase{1, 1, 1, 0, 4u}, TCase{2, 2, 0, 0, 4u},
                                            TCase{0, 3, 1, 0, 11u}, TCase{1, 1, 0, 2, 5u}, TCase{2, 0, 1, 3, 9u},
                                            TCase{0, 2, 1, 2, 3u}};

class EngineEquality : public ::testing::TestWithParam<TMatrixCell<TCase>> {};

// Runs of 100 rounds or more settle into positions they have held before, so there the memory of
// results must really answer: the equality would prove nothing about it if it never did.
TEST_P(EngineEquality, EverySetUpGivesThePlainTranscriptionsRecord) {
  const TCase& Case = GetParam().Case;
  const bool LongRuns = std::get<3>(Case) >= 2;
  const bool Constant = std::get<2>(Case) == 0;
  ExpectEverySetUpGivesThePin(GetParam(), CaseName(Case), RecordPlain, RecordEngine,
                              [&](const TNamedSettings& Named, const TModel& Model, const TRecord&) {
                                const TEngineStats& Stats = Model.Engine.Stats;
                                if (!Named.Settings.RememberResults) {
                                  EXPECT_EQ(Stats.TurnsRemembered + Stats.CountsRemembered, 0u);
                                } else if (LongRuns) {
                                  EXPECT_GT(Stats.TurnsRemembered, 0u);
                                  if (Constant) {
                                    EXPECT_GT(Stats.CountsRemembered, 0u);
                                  }
                                }
                                EXPECT_EQ(Model.Engine.Utilities().Fills() > 0, Named.Settings.CacheUtilities);
                              });
}

INSTANTIATE_TEST_SUITE_P(AllSettings, EngineEquality,
                         ::testing::ValuesIn(testing::EqualityMatrix(AllSettings(), Representatives, CaseName)),
                         testing::TMatrixCellName());
#ifndef QUORVANE_EQUALITY_SLICE
INSTANTIATE_TEST_SUITE_P(LongerRuns, EngineEquality,
                         ::testing::ValuesIn(testing::WholeMatrix(LongerRuns, CaseName)), testing::TMatrixCellName());

class PlainRecord : public ::testing::TestWithParam<TCase> {};

TEST_P(PlainRecord, ThePlainTranscriptionGivesThePinnedRecord) {
  EXPECT_EQ(DigestOf(RecordPlain(GetParam()).Record), testing::PinnedRecord(CaseName(GetParam())));
}

std::string PlainCaseName(const ::testing::TestParamInfo<TCase>& Info) { return CaseName(Info.param); }

INSTANTIATE_TEST_SUITE_P(AllSettings, PlainRecord, ::testing::ValuesIn(AllSettings()), PlainCaseName);
INSTANTIATE_TEST_SUITE_P(LongerRuns, PlainRecord, ::testing::ValuesIn(LongerRuns), PlainCaseName);
#endif

// The second table: the open settings, varied one at a time around a base case: 1,000 voters from
// the first cloud, 4 parties, 37 rounds, popularity by votes. Each case builds one population on
// each side and makes two runs on it back to back.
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
  std::vector<int> Rules;  // party p's rule at entry p - 1 (TPartyRule); empty: every party a climber
  int VoteModel = 0;       // TVoteModel
  bool FarVoters = false;  // with OwnElectorate: four more voters far beyond the electorate file's bounds
};

[[maybe_unused]] void PrintTo(const TOpenCase& Case, std::ostream* Out) { *Out << Case.Name; }

std::string OpenCaseName(const TOpenCase& Case) { return Case.Name; }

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

// The same with four voters where squared distances no longer fit a Double's integers (beyond 2^26
// pixels): only the nearest-party vote, counted in 64-bit integers, may meet them.
TElectorate FarElectorate() {
  TElectorate Result = TestElectorate();
  for (const int32_t Far : {-2000000000, 2000000000, 1 << 30, -(1 << 27)}) {
    Result.XY.push_back(Far);
    Result.XY.push_back(Far / 3);
  }
  return Result;
}

TElectorate ElectorateOf(const TOpenCase& Case) { return Case.FarVoters ? FarElectorate() : TestElectorate(); }

reference::TRules PlainRules(const TOpenCase& Case) {
  reference::TRules Rules;
  for (std::size_t p = 0; p < Case.Rules.size(); ++p) Rules.Rule[p + 1] = Case.Rules[p];
  Rules.VoteModel = Case.VoteModel;
  return Rules;
}

TRunSettings EngineRunSettings(const TOpenCase& Case) {
  TRunSettings Settings{Case.Rounds, static_cast<TPopularity>(Case.Rule), Case.Stop};
  for (std::size_t p = 0; p < Case.Rules.size(); ++p) Settings.Rules[p + 1] = static_cast<TPartyRule>(Case.Rules[p]);
  Settings.VoteModel = static_cast<TVoteModel>(Case.VoteModel);
  return Settings;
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
  const TElectorate Electorate = ElectorateOf(Case);
  const std::vector<int32_t> Starts = StartPairs(Case.Starts);
  TPlainRecord Result;
  reference::StartupValues(Model->State, Model->Stream, Case.Distribution,
                           Case.OwnElectorate ? Electorate.Count() : Case.Voters, Case.Parties,
                           Case.OwnElectorate ? Electorate.XY.data() : nullptr,
                           Starts.empty() ? nullptr : Starts.data(), Case.Seed);
  Result.Populations.push_back(std::make_unique<reference::TState>(Model->State));
  Result.Record.Populations.push_back(PopulationBytes(Model->State));
  for (int RunNo = 1; RunNo <= 2; ++RunNo) {
    std::vector<std::string> Log;
    reference::Run(Model->State, Model->Stream, Case.Rounds, Case.Rule, Log,
                   [&](int) { Result.Record.Snapshots.push_back(Snap(Model->State)); }, Case.Stop, PlainRules(Case));
    Result.Record.Logs.push_back(Log);
    Result.Record.Snapshots.push_back(Snap(Model->State));
    Result.Record.MarksAfterRun.push_back(Marks(Model->State));
  }
  Result.Record.NextDraw = Model->Stream.UniformBelow(1u << 31);
  return Result;
}

TRecord RecordEngineOpen(const TOpenCase& Case, TModel& Model, const TPlainRecord* Plain) {
  TPopulationSettings Population;
  Population.Distribution = static_cast<TDistribution>(Case.Distribution);
  Population.VoterCount = Case.Voters;
  Population.PartyCount = Case.Parties;
  if (Case.OwnElectorate) Population.Electorate = ElectorateOf(Case);
  Population.StartCells = Case.Starts;
  StartupValues(Model.State, Model.Random, Population, Case.Seed);
  TRecord Result;
  NotePopulation(Result, Model.State, Plain);
  for (int RunNo = 1; RunNo <= 2; ++RunNo) {
    testing::TRecordingListener Display;
    Display.AtRoundStart = [&](int) { Result.Snapshots.push_back(Snap(Model.State)); };
    const TRunSettings Settings = EngineRunSettings(Case);
    EXPECT_FALSE(RunSettingsFault(Settings).has_value());
    TSimulationRun(Model, Settings, Display).Run();
    Result.Logs.push_back(Display.Log);
    Result.Snapshots.push_back(Snap(Model.State));
    Result.MarksAfterRun.push_back(Marks(Model.State));
  }
  Result.NextDraw = Model.Random.UniformBelow(1u << 31);
  return Result;
}

// Rounds of a record's first run, from its log: a round writes one line per party, the run one more.
int32_t RoundsOfFirstRun(const TOpenCase& Case, const TRecord& Record) {
  const std::size_t FirstRunLines = Record.Logs.at(0).size();
  return Case.Parties > 0 ? static_cast<int32_t>((FirstRunLines - 1) / Case.Parties) : 0;
}

// The case must do what it was made for: a run without voters stops after its first round, a case
// that must settle does so before its last round, and every other case runs all its rounds.
void ExpectTheCaseDoesWhatItIsFor(const TOpenCase& Case, const TRecord& Record) {
  const int32_t RoundsMade = RoundsOfFirstRun(Case, Record);
  const int32_t Voters = Case.OwnElectorate ? ElectorateOf(Case).Count() : Case.Voters;
  if (Voters == 0) {
    EXPECT_EQ(RoundsMade, 1);
  } else if (Case.Settles == 1) {
    EXPECT_LT(RoundsMade, Case.Rounds) << "the case must settle before its last round";
  } else {
    EXPECT_EQ(RoundsMade, Case.Rounds);
  }
}

class OpenSettingsEquality : public ::testing::TestWithParam<TMatrixCell<TOpenCase>> {};

TEST_P(OpenSettingsEquality, EverySetUpGivesThePlainTranscriptionsRecord) {
  ExpectEverySetUpGivesThePin(GetParam(), GetParam().Case.Name, RecordPlainOpen, RecordEngineOpen,
                              [&](const TNamedSettings&, const TModel&, const TRecord& Record) {
                                ExpectTheCaseDoesWhatItIsFor(GetParam().Case, Record);
                              });
}

// The cache's budget changes only how much it keeps: with room for no column (the cache is then off),
// for exactly the columns of one count and one more (evicting all the time), for a few more, and the
// default, every run gives the base case's record. The memory of results is off, so every count and
// turn goes to the columns.
TEST(OpenSettingsEquality, EveryCacheBudgetGivesTheSameResults) {
  TOpenCase Case;
  Case.Name = "Base";
  const std::string Pin = testing::PinnedRecord(Case.Name);
  const std::size_t Column = static_cast<std::size_t>(RoundUpToLanes(Case.Voters)) * sizeof(double);
  for (const std::size_t Budget : {std::size_t{0}, Column * TUtilityCache::LeastSlots - 1,
                                   Column * TUtilityCache::LeastSlots, Column * 23, DefaultCacheBytes}) {
    SCOPED_TRACE("budget " + std::to_string(Budget));
    auto Model = std::make_unique<TModel>();
    Model->Engine.Settings = TEngineSettings{WidestSimdPath(), true, false, Budget};
    EXPECT_EQ(DigestOf(RecordEngineOpen(Case, *Model, nullptr)), Pin);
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

// Beyond the longest exact column kept (131,072 voters by default) the counts work their columns
// out afresh and the pool keeps none; a run gives the same record as with every column kept, and
// just below the limit the columns are kept as before.
TEST(OpenSettingsEquality, ColumnsTooLongToKeepAreWorkedOutWithTheSameResults) {
  for (const int32_t Voters : {131072, 131073}) {
    SCOPED_TRACE(std::to_string(Voters) + " voters");
    TOpenCase Case;
    Case.Name = "LongColumns";
    Case.Voters = Voters;
    Case.Rounds = 12;
    auto Default = std::make_unique<TModel>();
    auto KeepingAll = std::make_unique<TModel>();
    KeepingAll->Engine.Settings.LongestExactColumn = std::size_t{1} << 30;
    const std::string Kept = DigestOf(RecordEngineOpen(Case, *KeepingAll, nullptr));
    EXPECT_EQ(DigestOf(RecordEngineOpen(Case, *Default, nullptr)), Kept);
    EXPECT_GT(KeepingAll->Engine.Utilities().Fills(), 0u);
    if (Voters > 131072) {
      EXPECT_EQ(Default->Engine.Utilities().SlotCount(), 0);
      EXPECT_EQ(Default->Engine.Utilities().Fills(), 0u);
    } else {
      EXPECT_GT(Default->Engine.Utilities().Fills(), 0u);
    }
  }
}

// The base case changed by one factor.
TOpenCase Varied(const char* Name, const std::function<void(TOpenCase&)>& Change) {
  TOpenCase Case;
  Case.Name = Name;
  Change(Case);
  return Case;
}

// Fifteen cases, a count prime to eight: under the sanitizers each runs in one or two set-ups.
const std::vector<TOpenCase> OpenCases = {
    Varied("Base", [](TOpenCase&) {}), Varied("OneParty", [](TOpenCase& C) { C.Parties = 1; }),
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
    Varied("ManyVoters", [](TOpenCase& C) { C.Voters = 100000; }),
    Varied("ManyVotersBimodalTenParties",
           [](TOpenCase& C) { C.Voters = 100000, C.Distribution = 1, C.Parties = 10, C.Rounds = 5; })};

INSTANTIATE_TEST_SUITE_P(OneFactorAtATime, OpenSettingsEquality,
                         ::testing::ValuesIn(testing::EqualityMatrix(OpenCases, OpenCases, OpenCaseName)),
                         testing::TMatrixCellName());

// The third table: the decision rules and the nearest-party vote around the same base case, each rule
// alone and in mixed systems, under both vote models. The nearest-party cases take the constant
// popularity rule, the only one defined for them. Predators and climbers under nearest voting end up
// on shared cells, where the vote splits in exact ties; hunters meet the grid's edges and corners.
enum : int { Climber = 0, Sticker = 1, Aggregator = 2, Hunter = 3, Predator = 4 };

TOpenCase RuleCase(const char* Name, std::vector<int> Rules, int VoteModel,
                   const std::function<void(TOpenCase&)>& Change = [](TOpenCase&) {}) {
  TOpenCase Case;
  Case.Name = Name;
  Case.Parties = static_cast<int>(Rules.size());
  Case.Rules = std::move(Rules);
  Case.VoteModel = VoteModel;
  if (VoteModel == 1) Case.Rule = 0;
  Change(Case);
  return Case;
}

const std::vector<TOpenCase> RuleCases = {
    RuleCase("StickersStopAfterOneRound", {Sticker, Sticker, Sticker, Sticker}, 0,
             [](TOpenCase& C) { C.Stop = true, C.Settles = 1; }),
    RuleCase("AggregatorsProbabilistic", {Aggregator, Aggregator, Aggregator, Aggregator}, 0),
    RuleCase("AggregatorsNearest", {Aggregator, Aggregator, Aggregator, Aggregator}, 1),
    RuleCase("HuntersProbabilistic", {Hunter, Hunter, Hunter, Hunter}, 0),
    RuleCase("HuntersInCornersNearest", {Hunter, Hunter, Hunter, Hunter}, 1,
             [](TOpenCase& C) { C.Starts = {{1, 1}, {50, 50}, {1, 50}, {50, 1}}; }),
    RuleCase("PredatorsNearest", {Predator, Predator, Predator, Predator}, 1),
    RuleCase("PredatorsAndAClimberProbabilistic", {Predator, Climber, Predator, Predator}, 0),
    RuleCase("ClimbersNearest", {Climber, Climber, Climber, Climber}, 1),
    RuleCase("ClimbersOnTheEdgeNearest", {Climber, Climber, Climber, Climber}, 1,
             [](TOpenCase& C) { C.Starts = {{1, 1}, {50, 50}, {25, 1}, {1, 25}}; }),
    RuleCase("FourRulesProbabilistic", {Hunter, Aggregator, Predator, Sticker}, 0),
    RuleCase("FiveRulesNearest", {Climber, Sticker, Aggregator, Hunter, Predator}, 1),
    RuleCase("FiveRulesNoVoters", {Climber, Sticker, Aggregator, Hunter, Predator}, 1,
             [](TOpenCase& C) { C.Voters = 0; }),
    RuleCase("FiveRulesOneVoter", {Predator, Hunter, Aggregator, Sticker, Climber}, 0,
             [](TOpenCase& C) { C.Voters = 1; }),
    RuleCase("OwnElectorateFarVotersNearest", {Aggregator, Climber, Predator, Hunter, Aggregator, Climber}, 1,
             [](TOpenCase& C) { C.OwnElectorate = true, C.FarVoters = true; }),
    RuleCase("OwnElectorateClimbersNearest", {Climber, Aggregator, Climber, Climber}, 1,
             [](TOpenCase& C) { C.OwnElectorate = true; }),
    RuleCase("OwnElectorateMixedProbabilistic", {Aggregator, Climber, Hunter, Climber, Predator}, 0,
             [](TOpenCase& C) { C.OwnElectorate = true; }),
    RuleCase("OddVotersTenPartiesNearest",
             {Climber, Aggregator, Climber, Predator, Climber, Hunter, Climber, Sticker, Aggregator, Climber}, 1,
             [](TOpenCase& C) { C.Voters = 30011, C.Distribution = 1, C.Rounds = 6; }),
    RuleCase("AggregatorsTenPartiesProbabilistic",
             {Aggregator, Aggregator, Aggregator, Aggregator, Aggregator, Climber, Aggregator, Aggregator, Aggregator,
              Aggregator},
             0, [](TOpenCase& C) { C.Voters = 20003, C.Rounds = 6; })};

INSTANTIATE_TEST_SUITE_P(Rules, OpenSettingsEquality,
                         ::testing::ValuesIn(testing::EqualityMatrix(RuleCases, RuleCases, OpenCaseName)),
                         testing::TMatrixCellName());

#ifndef QUORVANE_EQUALITY_SLICE
class OpenPlainRecord : public ::testing::TestWithParam<TOpenCase> {};

TEST_P(OpenPlainRecord, ThePlainTranscriptionGivesThePinnedRecordAndDoesWhatTheCaseIsFor) {
  const TPlainRecord Plain = RecordPlainOpen(GetParam());
  EXPECT_EQ(DigestOf(Plain.Record), testing::PinnedRecord(GetParam().Name));
  ExpectTheCaseDoesWhatItIsFor(GetParam(), Plain.Record);
}

INSTANTIATE_TEST_SUITE_P(OneFactorAtATime, OpenPlainRecord, ::testing::ValuesIn(OpenCases),
                         [](const ::testing::TestParamInfo<TOpenCase>& Info) { return std::string(Info.param.Name); });
INSTANTIATE_TEST_SUITE_P(Rules, OpenPlainRecord, ::testing::ValuesIn(RuleCases),
                         [](const ::testing::TestParamInfo<TOpenCase>& Info) { return std::string(Info.param.Name); });
#endif

}  // namespace
}  // namespace quorvane
