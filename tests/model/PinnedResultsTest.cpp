// Results pinned as constants. Every other check compares the engine with the plain transcription,
// and the two share the standard library and the build flags: a drift in std::mt19937, std::log,
// std::sqrt, the rounding or the number formatting, or a flag that lets the compiler reorder a sum,
// would move both together and pass unnoticed. Here each case's full log and final party state are
// reduced to SHA-256 digests that were recorded once from the plain transcription; the transcription
// must still give them, and so must the engine in every set-up. The cases cover each distribution,
// both popularity rules, 2 and 10 parties, and second runs that continue the first.
//
// The party state is written field by field, integers as 4 and Doubles as the 8 bytes of their bit
// patterns, lowest byte first, so the digest does not depend on how a compiler lays out a record.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "EngineSettingsMatrix.h"
#include "RecordingListener.h"
#include "output/Sha256.h"
#include "model/PopulationSetup.h"
#include "model/Simulation.h"
#include "reference/PlainModel.h"
#include "reference/PlainRun.h"
#include "reference/PlainSetup.h"

namespace quorvane {
namespace {

struct TPinnedCase {
  const char* Name;
  int Distribution;  // index of "Dstribution"
  int PartiesIndex;  // index of "N of Parties"
  int Rule;          // index of "Popularity"
  int RoundsIndex;   // index of "Rounds"
  uint32_t Seed;
  int Runs;  // runs back to back on the one population
  const char* LogDigest;
  const char* PartiesDigest;
};

[[maybe_unused]] void PrintTo(const TPinnedCase& Case, std::ostream* Out) { *Out << Case.Name; }

const TPinnedCase PinnedCases[] = {
    {"Unimodal_2Parties_Constant_50Rounds_TwoRuns", 0, 0, 0, 1, 7u, 2,
     "b4e3fb35e753b00cc5e4b1c4f01ad99893e712d3872827bacdded6ec744663e7",
     "9a44e2cb8d0294b9b9ff83a8a3a3b560d2e39efb420afcbbf54496916487c9a3"},
    {"Unimodal_10Parties_VotesDependent_20Rounds", 0, 3, 1, 0, 8u, 1,
     "186cbd8c5b7f3a3ad55396893e53f55448e14fe8e1895f336afe0a2e1597a809",
     "d87e6dff4632a255da1ab68b3fe1806bed667e728ebb97c4acbe977faeb638e5"},
    {"Bimodal_2Parties_VotesDependent_50Rounds", 1, 0, 1, 1, 9u, 1,
     "d35830f00ab03dd4180d86a4e906644867a3ed3541c795aa3ca4d809d491955d",
     "5d79916c069872b7cc67f432c5398e8e31ea4441fe2596b3d8a175be65872e36"},
    {"Bimodal_10Parties_Constant_20Rounds_TwoRuns", 1, 3, 0, 0, 10u, 2,
     "7b675f9a9eada61063f5979996fcaef9f10348e8e7c35a25d4813d1f6f2e39c7",
     "636575781833e1cc4ad5edb288e7e8cc5427653682ec5b498b11423dc471ba5a"},
    {"Flat_2Parties_Constant_20Rounds", 2, 0, 0, 0, 11u, 1,
     "dbbd57ad356df64aa62e9cb850b5ee99f8c24c456212c970a0b7a1c1aaa15d18",
     "7debdc5cfffa8b75b26784dc34f5c3c22ec367ac1c71c6ee4a306035f01c97a8"},
    {"Flat_10Parties_VotesDependent_20Rounds_TwoRuns", 2, 3, 1, 0, 12u, 2,
     "1b90b2758daa9ffd8522c3801482410d57e2370c1dc12b79de3ce227a7e633e7",
     "6c3c0fb8acc765bf27e6ff509bf036e2c66649f154c194cea5542960863de612"},
};

std::string LogBytes(const std::vector<std::string>& Log) {
  std::string Bytes;
  for (const std::string& Line : Log) Bytes += Line + "\n";
  return Bytes;
}

// PartyCount, then Id, X, Y, Popularity, Votes and LastVotes of parties 1 .. PartyCount.
template <class TState>
std::string PartyBytes(const TState& State) {
  std::string Bytes;
  const auto Put = [&](uint64_t Value, int Width) {
    for (int b = 0; b < Width; ++b) Bytes += static_cast<char>((Value >> (8 * b)) & 0xFF);
  };
  Put(State.PartyCount, 1);
  for (int p = 1; p <= State.PartyCount; ++p) {
    const auto& Party = State.Parties[p];
    Put(static_cast<uint32_t>(Party.Id), 4);
    Put(static_cast<uint32_t>(Party.X), 4);
    Put(static_cast<uint32_t>(Party.Y), 4);
    Put(std::bit_cast<uint64_t>(Party.Popularity), 8);
    Put(std::bit_cast<uint64_t>(Party.Votes), 8);
    Put(std::bit_cast<uint64_t>(Party.LastVotes), 8);
  }
  return Bytes;
}

struct TDigests {
  std::string Log, Parties;
};

[[maybe_unused]] TDigests RunReference(const TPinnedCase& Case) {
  auto Model = std::make_unique<reference::TModel>();
  reference::StartupValues(Model->State, Model->Stream, Case.Distribution, Case.PartiesIndex, Case.Seed);
  std::vector<std::string> Log;
  for (int Run = 1; Run <= Case.Runs; ++Run)
    reference::Run(Model->State, Model->Stream, RoundsForIndex(Case.RoundsIndex), Case.Rule, Log, [](int) {});
  return {Sha256Hex(LogBytes(Log)), Sha256Hex(PartyBytes(Model->State))};
}

TDigests RunEngine(const TPinnedCase& Case, const TEngineSettings& Settings) {
  // Through the front ends' way in, with the window's menus turned into settings.
  TSimulation Simulation(Settings);
  TPopulationSettings Population;
  Population.Distribution = static_cast<TDistribution>(Case.Distribution);
  Population.PartyCount = PartiesForIndex(Case.PartiesIndex);
  Simulation.NewPopulation(Population, Case.Seed);
  const TRunSettings Run{RoundsForIndex(Case.RoundsIndex), static_cast<TPopularity>(Case.Rule)};
  std::vector<std::string> Log;
  for (int RunNo = 1; RunNo <= Case.Runs; ++RunNo) {
    testing::TRecordingListener Listener;
    EXPECT_TRUE(Simulation.Run(Run, Listener).Ran);
    Log.insert(Log.end(), Listener.Log.begin(), Listener.Log.end());
  }
  return {Sha256Hex(LogBytes(Log)), Sha256Hex(PartyBytes(Simulation.State()))};
}

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The transcription is the slow side under the sanitizers; there the engine is held to the digests
// that the release build has checked the transcription against.
#ifndef QUORVANE_EQUALITY_SLICE
class PinnedResults : public ::testing::TestWithParam<TPinnedCase> {};

TEST_P(PinnedResults, ThePlainTranscriptionGivesThePinnedDigests) {
  const TDigests Digests = RunReference(GetParam());
  EXPECT_EQ(Digests.Log, GetParam().LogDigest) << "log";
  EXPECT_EQ(Digests.Parties, GetParam().PartiesDigest) << "final party state";
}

INSTANTIATE_TEST_SUITE_P(Cases, PinnedResults, ::testing::ValuesIn(PinnedCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });
#endif

// The engine in the set-ups of testing::EngineSettingsMatrix.h: the whole matrix in the release build,
// the slice under the sanitizers.
class PinnedEngineResults : public ::testing::TestWithParam<testing::TMatrixCell<TPinnedCase>> {};

TEST_P(PinnedEngineResults, EverySetUpGivesThePinnedDigests) {
  const TPinnedCase& Case = GetParam().Case;
  QUORVANE_SKIP_UNLESS_OFFERED(GetParam().Path);
  for (const testing::TNamedSettings& Named : GetParam().SetUps) {
    SCOPED_TRACE(Named.Name);
    const TDigests Digests = RunEngine(Case, Named.Settings);
    EXPECT_EQ(Digests.Log, Case.LogDigest) << "log";
    EXPECT_EQ(Digests.Parties, Case.PartiesDigest) << "final party state";
  }
}

std::string PinnedCaseName(const TPinnedCase& Case) { return Case.Name; }

const std::vector<TPinnedCase> PinnedCaseList(std::begin(PinnedCases), std::end(PinnedCases));

INSTANTIATE_TEST_SUITE_P(Cases, PinnedEngineResults,
                         ::testing::ValuesIn(testing::EqualityMatrix(PinnedCaseList, PinnedCaseList, PinnedCaseName)),
                         testing::TMatrixCellName());

}  // namespace
}  // namespace quorvane
