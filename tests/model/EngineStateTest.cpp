// What the engine keeps between calls must never leak into a result: after a reset, after voters
// are changed by hand, after the number of voters changes (down to a few, and to none), when only
// another party's cell or the mover differs, when only the popularities differ, and after the cache
// has had to give up columns for new cells. Every answer is checked against the plain transcription,
// in every engine set-up.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "EngineSettingsMatrix.h"
#include "HandPlacedModel.h"
#include "RecordingListener.h"
#include "ReferenceState.h"
#include "model/PartyMovement.h"
#include "model/PopulationSetup.h"
#include "model/SimulationRun.h"
#include "model/VoteCount.h"
#include "reference/PlainRun.h"

namespace quorvane {
namespace {

using testing::AllEngineSettings;
using testing::ReferenceStateOf;

// The trial counts of party p's neighbourhood through the model's engine, against the plain
// transcription's SiteVotes cell by cell.
void ExpectNeighbourhoodAsPlain(TModel& Model, int p) {
  TTrialVoteTable Votes;
  TTrialCellTable Cells;
  FillTrialTables(Model, p, Votes, Cells);
  const auto Reference = ReferenceStateOf(Model.State);
  for (int a = 1; a <= 3; ++a)
    for (int b = 1; b <= 3; ++b) {
      const int c = Model.State.Parties[p].X + a - 2;
      const int r = Model.State.Parties[p].Y + b - 2;
      if (!CellInGrid(c, r)) {
        EXPECT_EQ(Votes[a][b], 0.0);
        continue;
      }
      const double Plain = reference::SiteVotes(*Reference, p, static_cast<uint8_t>(c), static_cast<uint8_t>(r));
      EXPECT_EQ(std::bit_cast<uint64_t>(Votes[a][b]), std::bit_cast<uint64_t>(Plain))
          << "party " << p << " on (" << c << ", " << r << "): " << Votes[a][b] << " against " << Plain;
    }
}

// Party p's move through the model's engine against the plain transcription's BestMove.
void ExpectBestMoveAsPlain(TModel& Model, int p) {
  const auto Reference = ReferenceStateOf(Model.State);
  const auto Plain = reference::BestMove(*Reference, p);
  const TCellPosition Cell = BestMove(Model, p);
  EXPECT_EQ(Cell.Column, Plain.Column) << "party " << p;
  EXPECT_EQ(Cell.Row, Plain.Row) << "party " << p;
}

// A count through the model's engine against the plain count of a copy of the same state.
void ExpectCountAsPlain(TModel& Model, int Rule) {
  auto Plain = ReferenceStateOf(Model.State);
  testing::TRecordingListener Display;
  CountVotes(Model, TRunSettings{20, static_cast<TPopularity>(Rule)}, Display);
  std::vector<std::string> PlainLog;
  reference::CountVotes(*Plain, Rule, PlainLog);
  EXPECT_EQ(Display.Log, PlainLog);
  for (int p = 1; p <= Model.State.PartyCount; ++p) {
    EXPECT_EQ(std::bit_cast<uint64_t>(Model.State.Parties[p].Votes), std::bit_cast<uint64_t>(Plain->Parties[p].Votes));
    EXPECT_EQ(std::bit_cast<uint64_t>(Model.State.Parties[p].Popularity),
              std::bit_cast<uint64_t>(Plain->Parties[p].Popularity));
  }
}

std::unique_ptr<TModel> PopulatedModel(const TEngineSettings& Settings, int Distribution, int PartiesIndex,
                                       uint32_t Seed) {
  auto Model = std::make_unique<TModel>();
  Model->Engine.Settings = Settings;
  StartupValues(Model->State, Model->Random, Distribution, PartiesIndex, Seed);
  return Model;
}

// Every party's trial counts and move, and the count: each asked before and after a change of the
// voters, so that an answer remembered for the old voters (a turn's totals, a turn's decision, a
// count) and given for the new ones is found.
void ExpectEverythingAsPlain(TModel& Model) {
  for (int p = 1; p <= Model.State.PartyCount; ++p) {
    ExpectNeighbourhoodAsPlain(Model, p);
    ExpectBestMoveAsPlain(Model, p);
  }
  ExpectCountAsPlain(Model, 0);
}

TEST(EngineState, NewVotersAreNoticedAfterResetsHandEditsAndNewVoterCounts) {
  for (const testing::TNamedSettings& Named : AllEngineSettings()) {
    SCOPED_TRACE(Named.Name);
    auto Model = PopulatedModel(Named.Settings, 0, 2, 21u);
    ExpectEverythingAsPlain(*Model);

    {
      SCOPED_TRACE("voters moved by hand");
      for (int j = 1; j <= 400; j += 3) Model->State.Voters[j].X += 3;
      Model->State.Voters[WindowVoters].Y -= 1;  // the last voter too
      ExpectEverythingAsPlain(*Model);
    }
    {
      SCOPED_TRACE("a reset to another population with the parties on the same cells");
      std::array<TParty, MaxParties + 1> Parties = Model->State.Parties;
      StartupValues(Model->State, Model->Random, 1, 2, 22u);
      for (int p = 1; p <= 5; ++p) {
        Model->State.Parties[p].X = Parties[p].X;
        Model->State.Parties[p].Y = Parties[p].Y;
      }
      ExpectEverythingAsPlain(*Model);
    }
    for (const int32_t Count : {37, 8, 1}) {
      SCOPED_TRACE("voters in play: " + std::to_string(Count));
      Model->State.VoterCount = Count;
      ExpectEverythingAsPlain(*Model);
    }
    {
      SCOPED_TRACE("no voters");
      Model->State.VoterCount = 0;
      ExpectEverythingAsPlain(*Model);
      for (int p = 1; p <= Model->State.PartyCount; ++p) EXPECT_EQ(Model->State.Parties[p].Votes, 0.0);
    }
  }
}

TEST(EngineState, RememberedTurnsAreTiedToTheMoverAndToEveryPartysCell) {
  for (const testing::TNamedSettings& Named : AllEngineSettings()) {
    SCOPED_TRACE(Named.Name);
    auto Model = PopulatedModel(Named.Settings, 2, 1, 5u);  // three parties
    ExpectNeighbourhoodAsPlain(*Model, 1);
    // The same turn again is answered from memory when the engine remembers results.
    const uint64_t Remembered = Model->Engine.Stats.TurnsRemembered;
    ExpectNeighbourhoodAsPlain(*Model, 1);
    EXPECT_EQ(Model->Engine.Stats.TurnsRemembered, Remembered + (Named.Settings.RememberResults ? 1 : 0));
    // Another mover on the same cells, then one step of a party that does not move.
    ExpectNeighbourhoodAsPlain(*Model, 2);
    Model->State.Parties[3].X += 1;
    ExpectNeighbourhoodAsPlain(*Model, 1);
    ExpectNeighbourhoodAsPlain(*Model, 2);
    // Two parties on one cell, and back.
    Model->State.Parties[2].X = Model->State.Parties[1].X;
    Model->State.Parties[2].Y = Model->State.Parties[1].Y;
    ExpectNeighbourhoodAsPlain(*Model, 1);
    ExpectNeighbourhoodAsPlain(*Model, 2);
    Model->State.Parties[3].X -= 1;
    ExpectNeighbourhoodAsPlain(*Model, 1);
    // The same cells with one party fewer in play.
    Model->State.PartyCount = 2;
    ExpectNeighbourhoodAsPlain(*Model, 1);
    ExpectCountAsPlain(*Model, 0);
  }
}

TEST(EngineState, RememberedCountsAreTiedToThePopularities) {
  for (const testing::TNamedSettings& Named : AllEngineSettings()) {
    SCOPED_TRACE(Named.Name);
    auto Model = PopulatedModel(Named.Settings, 1, 3, 8u);  // ten parties
    // Under "Votes Dependent" each count changes the popularities, so the same cells must be
    // counted again with the new weights; under "Constant" the same count comes back unchanged.
    ExpectCountAsPlain(*Model, 1);
    ExpectCountAsPlain(*Model, 1);
    ExpectCountAsPlain(*Model, 0);
    const uint64_t Remembered = Model->Engine.Stats.CountsRemembered;
    ExpectCountAsPlain(*Model, 0);
    EXPECT_EQ(Model->Engine.Stats.CountsRemembered, Remembered + (Named.Settings.RememberResults ? 1 : 0));
  }
}

TEST(EngineState, ColumnsGivenUpForNewCellsAreWorkedOutAgainExactly) {
  // A small crowd and two parties, so that the plain transcription keeps up while party 1 tours more
  // cells than the cache has slots.
  std::vector<std::pair<int, int>> Voters;
  for (int k = 0; k < 203; ++k) Voters.push_back({(k * 37) % 420 - 10, (k * 53) % 410 - 5});
  for (const testing::TNamedSettings& Named : AllEngineSettings()) {
    if (!Named.Settings.CacheUtilities || Named.Settings.RememberResults) continue;
    SCOPED_TRACE(Named.Name);
    auto Model = testing::HandPlacedModel(Voters, {{1, 1}, {25, 25}});
    Model->Engine.Settings = Named.Settings;
    std::vector<std::pair<int, int>> Tour;
    for (int c = 2; c <= 49; c += 3)
      for (int r = 2; r <= 49; r += 3) Tour.push_back({c, r});  // 256 neighbourhoods of 9 distinct cells
    for (std::size_t t = 0; t < Tour.size(); t += 17) {  // a sample of them, checked against the plain loops
      Model->State.Parties[1].X = Tour[t].first;
      Model->State.Parties[1].Y = Tour[t].second;
      ExpectNeighbourhoodAsPlain(*Model, 1);
    }
    for (const auto& [c, r] : Tour) {  // all of them, to fill the caches many times over
      Model->State.Parties[1].X = c;
      Model->State.Parties[1].Y = r;
      TTrialVoteTable Votes;
      TTrialCellTable Cells;
      FillTrialTables(*Model, 1, Votes, Cells);  // every trial cell's exact column
      BestMove(*Model, 1);                       // with pruning, every trial cell's approximate column
    }
    EXPECT_GT(Model->Engine.Utilities().Fills(), static_cast<uint64_t>(2 * TUtilityCache::Slots));
    if (Named.Settings.PruneTurns) {
      EXPECT_GT(Model->Engine.ApproxUtilities().Fills(), static_cast<uint64_t>(2 * TApproxUtilityCache::Slots));
    }
    for (std::size_t t = 0; t < Tour.size(); t += 17) {  // long given up, now worked out again
      Model->State.Parties[1].X = Tour[t].first;
      Model->State.Parties[1].Y = Tour[t].second;
      ExpectNeighbourhoodAsPlain(*Model, 1);
      ExpectBestMoveAsPlain(*Model, 1);
    }
  }
}

// The numbers in play are checked once, loudly: a state that claims more voters or parties than its
// arrays hold (or fewer than none) stops the program with a message naming the number, whichever
// question reaches the engine first, rather than being counted over fewer voters or parties.
TEST(EngineStateDeathTest, NumbersInPlayOutsideTheArraysStopWithAMessage) {
  struct TBroken {
    int32_t VoterCount;
    uint8_t PartyCount;
    const char* Message;
  };
  for (const TBroken& Broken : {TBroken{WindowVoters, MaxParties + 1, "PartyCount is 11, outside 0 .. 10"},
                                TBroken{-1, 5, "VoterCount is -1, outside 0 .. 10000"},
                                TBroken{WindowVoters + 1, 5, "VoterCount is 10001, outside 0 .. 10000"}}) {
    SCOPED_TRACE(Broken.Message);
    auto Model = PopulatedModel(TEngineSettings{}, 0, 3, 3u);
    Model->State.VoterCount = Broken.VoterCount;
    Model->State.PartyCount = Broken.PartyCount;
    testing::TRecordingListener Display;
    const TRunSettings Settings{20};
    EXPECT_DEATH(CountVotes(*Model, Settings, Display), Broken.Message);
    EXPECT_DEATH(BestMove(*Model, 1), Broken.Message);
    EXPECT_DEATH(TSimulationRun(*Model, Settings, Display).Run(), Broken.Message);
  }
}

// Beyond the million voters that the arrays may be made to hold, the invariant stops the program too.
TEST(EngineStateDeathTest, MoreThanAMillionVotersStopWithAMessage) {
  auto Model = PopulatedModel(TEngineSettings{}, 0, 0, 3u);
  Model->State.Voters.Reserve(MaxVoters + 1);
  Model->State.VoterCount = MaxVoters + 1;
  testing::TRecordingListener Display;
  EXPECT_DEATH(CountVotes(*Model, TRunSettings{}, Display), "VoterCount is 1000001, outside 0 .. 1000000");
}

// An engine with its cache and its memory of results both switched off counts everything afresh, as
// the plain rules do; the default engine must give the same tables and moves.
TEST(EngineState, AnEngineThatKeepsNothingAndTheDefaultEngineGiveTheSameMoves) {
  auto Bare = PopulatedModel(TEngineSettings{WidestSimdPath(), false, false}, 0, 3, 17u);
  auto Model = PopulatedModel(TEngineSettings{}, 0, 3, 17u);
  for (int p = 1; p <= Model->State.PartyCount; ++p) {
    TTrialVoteTable BareVotes, ModelVotes;
    TTrialCellTable BareCells, ModelCells;
    FillTrialTables(*Bare, p, BareVotes, BareCells);
    FillTrialTables(*Model, p, ModelVotes, ModelCells);
    EXPECT_EQ(BareCells, ModelCells);
    for (int a = 1; a <= 3; ++a)
      for (int b = 1; b <= 3; ++b)
        EXPECT_EQ(std::bit_cast<uint64_t>(BareVotes[a][b]), std::bit_cast<uint64_t>(ModelVotes[a][b]));
    EXPECT_EQ(BestMove(*Bare, p), BestMove(*Model, p));
  }
}

}  // namespace
}  // namespace quorvane
