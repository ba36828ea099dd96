// Whole runs of the engine against the plain transcription, compared bit for bit at the start of
// every round and at the end: every party's cell, Popularity, Votes and LastVotes, the grid's party
// marks, and every log line. Two runs back to back check that a run continues from the last.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <sstream>
#include <tuple>
#include <vector>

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

bool SameMarks(const TModelState& A, const TModelState& B) {
  for (int i = 1; i <= GridSize; ++i)
    for (int j = 1; j <= GridSize; ++j)
      if (A.Grid[i][j].Party != B.Grid[i][j].Party) return false;
  return true;
}

// distribution index, parties index, popularity rule, rounds index, seed
using TCase = std::tuple<int, int, int, int, uint32_t>;

class EngineEquality : public ::testing::TestWithParam<TCase> {};

TEST_P(EngineEquality, TwoRunsMatchThePlainTranscriptionBitForBit) {
  const auto [Distribution, PartiesIndex, Rule, RoundsIndex, Seed] = GetParam();
  auto Engine = std::make_unique<TModel>();
  auto Plain = std::make_unique<TModel>();
  StartupValues(Engine->State, Engine->Random, Distribution, PartiesIndex, Seed);
  StartupValues(Plain->State, Plain->Random, Distribution, PartiesIndex, Seed);

  for (int RunNo = 1; RunNo <= 2; ++RunNo) {
    testing::TRecordingDisplay Display;
    Display.Rounds = RoundsIndex;
    Display.Popularity = Rule;
    std::vector<TSnapshot> EngineSnaps;
    Display.AtRoundStart = [&](int) { EngineSnaps.push_back(Snap(Engine->State)); };
    ASSERT_TRUE(RunSimulation(*Engine, Display));
    EngineSnaps.push_back(Snap(Engine->State));

    std::vector<std::string> PlainLog;
    std::vector<TSnapshot> PlainSnaps;
    plain::Run(*Plain, RoundsForIndex(RoundsIndex), Rule, PlainLog,
               [&](int) { PlainSnaps.push_back(Snap(Plain->State)); });
    PlainSnaps.push_back(Snap(Plain->State));

    ASSERT_EQ(EngineSnaps.size(), PlainSnaps.size());
    for (std::size_t k = 0; k < EngineSnaps.size(); ++k)
      ASSERT_EQ(EngineSnaps[k], PlainSnaps[k]) << "run " << RunNo << ", start of round " << k + 1 << "\nengine:\n"
                                               << Describe(EngineSnaps[k]) << "plain:\n"
                                               << Describe(PlainSnaps[k]);
    EXPECT_EQ(Display.Log, PlainLog) << "run " << RunNo;
    EXPECT_TRUE(SameMarks(Engine->State, Plain->State)) << "run " << RunNo;
    EXPECT_EQ(Engine->Random.UniformBelow(1u << 31), Plain->Random.UniformBelow(1u << 31))
        << "the two streams must have made the same number of draws";
  }
}

// Every distribution under each rule with each number of parties, 20 rounds a run.
INSTANTIATE_TEST_SUITE_P(AllSettings, EngineEquality,
                         ::testing::Combine(::testing::Values(0, 1, 2), ::testing::Values(0, 1, 2, 3),
                                            ::testing::Values(0, 1), ::testing::Values(0),
                                            ::testing::Values(11u)));

// Longer runs, where parties meet on shared cells and popularity drifts further.
INSTANTIATE_TEST_SUITE_P(LongerRuns, EngineEquality,
                         ::testing::Values(TCase{0, 2, 1, 2, 3u}, TCase{1, 1, 0, 2, 5u}, TCase{2, 0, 1, 3, 9u}));

}  // namespace
}  // namespace quorvane
