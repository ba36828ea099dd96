// A saved population goes on exactly: for each set-up, runs made on a population saved after some
// runs and read back from its bytes hear the same events, leave the same state and save to the same
// bytes as runs made without the save. The table of damaged files shows each refused with its
// reason, and a move by hand shows that it changes what follows and is itself repeatable.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../model/RecordingListener.h"
#include "RuleSets.h"
#include "experiment/SavedPopulation.h"
#include "experiment/StateFile.h"
#include "model/Simulation.h"
#include "output/Sha256.h"

namespace quorvane {
namespace {

// The encoder and decoder take the hash as an argument. Passing this one everywhere means a file
// is checked with the same SHA-256 it was written with.
std::string Digest(std::string_view Bytes) { return Sha256Hex(Bytes); }

// Records every event and, at the end of every round, every party's cell, votes and weight to the bit.
class TStateRecorder : public testing::TRecordingListener {
 public:
  // Keeps a reference and reads the live state at each round's end, so the state must outlive the
  // recorder.
  explicit TStateRecorder(const TModelState& State) : State(State) {}
  // The base is called first because this override would otherwise replace its handling of the
  // event.
  void RoundMoved(int RoundNo) override {
    TRecordingListener::RoundMoved(RoundNo);
    for (int p = 1; p <= State.PartyCount; ++p) {
      const TParty& Party = State.Parties[p];
      char Line[160];
      // %a writes a double exactly, in hexadecimal, so two values that differ in the last bit give
      // different lines. The final digit is the Moved flag, written straight after the heading:
      // heading 3 with a move ends in "31".
      std::snprintf(Line, sizeof Line, "%d %d,%d %a %a %a %d%d", p, Party.X, Party.Y, Party.Votes, Party.LastVotes,
                    Party.Popularity, State.Hunters[p].Heading, State.Hunters[p].Moved ? 1 : 0);
      Calls.push_back(Line);
    }
  }

 private:
  const TModelState& State;
};

struct TSetUp {
  // Becomes part of the test's name through the generator at INSTANTIATE_TEST_SUITE_P, so it must
  // be unique and hold only letters, digits and underscores.
  const char* Name;
  TPopulationSettings Population;
  TRuleSet Rules;
  TPopularity Popularity;
  TVoteModel VoteModel;
};

// Coordinates lie in one flat list as x, y, x, y. They come from plain arithmetic, so every call
// gives the same 700 voters: the first is (-20, 5) and the second (17, 16). Some x values are
// negative.
TElectorate OwnElectorate() {
  TElectorate Voters;
  for (int i = 0; i < 700; ++i) {
    Voters.XY.push_back((i * 37) % 400 - 20);
    Voters.XY.push_back((i * i * 11) % 390 + 5);
  }
  return Voters;
}

// The order matters: SampleBytes takes entry 1 and the test of moves by hand takes entry 0, whose
// four parties its limits rely on.
std::vector<TSetUp> SetUps() {
  TPopulationSettings Unimodal;
  Unimodal.VoterCount = 2000;
  Unimodal.PartyCount = 4;
  TPopulationSettings Bimodal = Unimodal;
  Bimodal.Distribution = TDistribution::Bimodal;
  Bimodal.PartyCount = 3;
  TPopulationSettings Flat = Unimodal;
  Flat.Distribution = TDistribution::Flat;
  Flat.PartyCount = 3;
  Flat.StartCells = {{10, 10}, {40, 12}, {25, 45}};
  TPopulationSettings Given;
  Given.PartyCount = 5;
  Given.Electorate = OwnElectorate();
  return {
      {"climbers", Unimodal, RuleSetOf({TPartyRule::Climber}), TPopularity::Constant, TVoteModel::Probabilistic},
      {"hunters_by_votes", Bimodal, RuleSetOf({TPartyRule::Hunter}), TPopularity::VotesDependent,
       TVoteModel::Probabilistic},
      {"mixed_rules_start_cells", Flat, RuleSetOf({TPartyRule::Hunter, TPartyRule::Aggregator, TPartyRule::Predator}),
       TPopularity::VotesDependent, TVoteModel::Probabilistic},
      {"nearest_hunters", Unimodal, RuleSetOf({TPartyRule::Hunter}), TPopularity::Constant, TVoteModel::Nearest},
      {"own_electorate", Given, RuleSetOf({TPartyRule::Climber}), TPopularity::Constant, TVoteModel::Nearest},
  };
}

// The rule set is spread into the engine's per-party array here. The set itself goes into the
// history separately, in TTracked::Run.
TRunSettings RunOf(const TSetUp& SetUp, int Rounds) {
  TRunSettings Run;
  Run.MaxRound = Rounds;
  Run.Popularity = SetUp.Popularity;
  Run.Rules = SetUp.Rules.ForParties();
  Run.VoteModel = SetUp.VoteModel;
  return Run;
}

TPopulationOrigin OriginOf(const TPopulationSettings& Settings, uint32_t Seed) {
  TPopulationOrigin Origin;
  Origin.Seed = Seed;
  Origin.Distribution = Settings.Distribution;
  Origin.FromFile = Settings.Electorate.has_value();
  // An electorate of its own brings its own size, so the VoterCount setting is passed over: the
  // own_electorate set-up records 700.
  Origin.VoterCount = Settings.Electorate ? Settings.Electorate->Count() : Settings.VoterCount;
  Origin.PartyCount = Settings.PartyCount;
  Origin.StartCells = Settings.StartCells;
  return Origin;
}

// A population with its history, as the front ends keep one.
struct TTracked {
  TSimulation Simulation;
  TPopulationOrigin Origin;
  std::vector<TPopulationEvent> History;

  // The history must list exactly what was done to the population, or a replay could not reach the
  // saved state. A failed ASSERT leaves this method before the event is added, but does not stop
  // the calling test.
  void Run(const TRunSettings& Settings, const TRuleSet& Rules, TRunListener& Listener) {
    ASSERT_TRUE(Simulation.Run(Settings, Listener).Ran);
    TPopulationEvent Event;
    Event.Run = Settings;
    Event.Rules = Rules;
    History.push_back(Event);
  }
  void Move(int p, TCellPosition Cell) {
    TRunListener Nobody;
    // If the move throws, push_back is never reached and the history stays as it was.
    History.push_back(MovePartyByHand(Simulation.Model().State, Nobody, p, Cell));
  }
  std::string Bytes() const { return EncodeState(CapturePopulation(Simulation.Model(), Origin, History), Digest); }
};

// The origin and the history are taken over along with the model, because Bytes writes them too:
// without them a loaded population could not save to the same bytes.
void Load(TTracked& Into, const std::string& Bytes) {
  const TSavedPopulation Saved = DecodeState(Bytes, Digest);
  RestorePopulation(Into.Simulation.Model(), Saved);
  Into.Origin = Saved.Origin;
  Into.History = Saved.History;
}

class SavedPopulationTest : public ::testing::TestWithParam<TSetUp> {};

TEST_P(SavedPopulationTest, GoesOnExactlyAsWithoutTheSave) {
  const TSetUp& SetUp = GetParam();
  const uint32_t Seed = 4242;
  // Saving after a second run also covers what one run leaves behind for the next.
  for (const int RunsBefore : {1, 2}) {
    TTracked Whole;
    Whole.Origin = OriginOf(SetUp.Population, Seed);
    Whole.Simulation.NewPopulation(SetUp.Population, Seed);
    TRunListener Nobody;
    for (int k = 0; k < RunsBefore; ++k) Whole.Run(RunOf(SetUp, 7 + k), SetUp.Rules, Nobody);
    const std::string Saved = Whole.Bytes();

    // Loaded never gets a NewPopulation call, so all it goes on with has to come from the bytes.
    TTracked Loaded;
    Load(Loaded, Saved);
    EXPECT_EQ(Loaded.Bytes(), Saved) << "read back and saved again, the file is the same bytes";

    // Created after the save, so both recorders hear the same stretch: the runs that follow it.
    TStateRecorder WholeHeard(Whole.Simulation.State()), LoadedHeard(Loaded.Simulation.State());
    for (const int Rounds : {25, 9}) {
      Whole.Run(RunOf(SetUp, Rounds), SetUp.Rules, WholeHeard);
      Loaded.Run(RunOf(SetUp, Rounds), SetUp.Rules, LoadedHeard);
    }
    EXPECT_EQ(LoadedHeard.Calls, WholeHeard.Calls);
    EXPECT_EQ(LoadedHeard.Log, WholeHeard.Log);
    // Two empty logs would be equal as well. The 25 + 9 = 34 rounds must leave more than 30
    // entries, which shows that something was compared.
    EXPECT_GT(WholeHeard.Log.size(), 30u);
    // Compares the whole saved form after the further runs, including the history and the random
    // generator's words, which the events alone might not reveal.
    EXPECT_EQ(Loaded.Bytes(), Whole.Bytes());
    EXPECT_EQ(InPlay(Loaded.Simulation.State()), InPlay(Whole.Simulation.State()));
  }
}

TEST_P(SavedPopulationTest, HistoryReplaysToTheSavedState) {
  const TSetUp& SetUp = GetParam();
  TTracked Whole;
  Whole.Origin = OriginOf(SetUp.Population, 77);
  Whole.Simulation.NewPopulation(SetUp.Population, 77);
  TRunListener Nobody;
  Whole.Run(RunOf(SetUp, 12), SetUp.Rules, Nobody);
  // A move between two runs puts both kinds of event into the history, and the second run depends
  // on the move having been replayed in its place.
  Whole.Move(1, {3, 48});
  Whole.Run(RunOf(SetUp, 5), SetUp.Rules, Nobody);
  const TSavedPopulation Saved = DecodeState(Whole.Bytes(), Digest);
  TSimulation Again;
  TStateRecorder Heard(Again.State());
  EXPECT_TRUE(ReplayHistory(Again, Saved, Heard));
  EXPECT_FALSE(Heard.Calls.empty());

  TSavedPopulation Foreign = Saved;
  // One extra vote changes the state but not the history. The replay must report the mismatch by
  // returning false, not by throwing.
  Foreign.State.Parties[1].Votes += 1.0;
  TSimulation Other;
  EXPECT_FALSE(ReplayHistory(Other, Foreign, Nobody)) << "a state its history does not give is found out";
}

INSTANTIATE_TEST_SUITE_P(SetUps, SavedPopulationTest, ::testing::ValuesIn(SetUps()),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Set-up and seed are fixed, so the tests that call this work on the same population: three
// hunters among 2000 voters, saved after ten rounds.
std::string SampleBytes() {
  TTracked Sample;
  const TSetUp SetUp = SetUps()[1];
  Sample.Origin = OriginOf(SetUp.Population, 5);
  Sample.Simulation.NewPopulation(SetUp.Population, 5);
  TRunListener Nobody;
  Sample.Run(RunOf(SetUp, 10), SetUp.Rules, Nobody);
  return Sample.Bytes();
}

// Works on its own copy, so the caller's bytes stay intact. Exactly one bit changes, and At must
// be below the size.
std::string Flipped(std::string Bytes, std::size_t At) {
  Bytes[At] = static_cast<char>(Bytes[At] ^ 0x01);
  return Bytes;
}

TEST(StateFileTest, DamagedFilesAreRefusedWithTheirReason) {
  const std::string Good = SampleBytes();
  // The table below cuts and flips at fixed offsets such as 400, which must fall inside the
  // payload.
  ASSERT_GT(Good.size(), 20000u);
  std::string Newer = Good;
  // Byte 8 belongs to the format version: 2 must be refused as newer, and 0 by its number.
  Newer[8] = 2;
  std::string Zero = Good;
  Zero[8] = 0;
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Says;
  };
  // The expected texts also fix the order of the checks. A flipped length is reported as bytes too
  // many or too few, before the digest is compared. The digest is the last 32 bytes, so size - 33
  // is the payload's last byte and size - 1 the digest's own last byte.
  const std::vector<TCase> Cases = {
      {"empty", "", "empty"},
      {"cut in the magic", Good.substr(0, 5), "not a Quorvane state file"},
      {"cut in the header", Good.substr(0, 14), "truncated: the file ends inside its header"},
      {"cut after the header", Good.substr(0, 20), "truncated"},
      {"cut in the payload", Good.substr(0, Good.size() / 2), "truncated"},
      {"cut in the digest", Good.substr(0, Good.size() - 5), "truncated"},
      {"one byte more", Good + "x", "follow the end"},
      {"wrong magic", Flipped(Good, 0), "not a Quorvane state file"},
      {"a text file", "x,y\n1,2\n3,4\n5,6\n7,8\n9,10\n", "not a Quorvane state file"},
      {"newer version", Newer, "newer Quorvane"},
      {"version 0", Zero, "format version is 0"},
      {"flipped length, shorter", Flipped(Good, 13), "follow the end"},
      {"flipped length, longer", Flipped(Good, 15), "truncated"},
      {"flipped in the payload start", Flipped(Good, 21), "SHA-256"},
      {"flipped in the voters", Flipped(Good, 400), "SHA-256"},
      {"flipped in the payload end", Flipped(Good, Good.size() - 33), "SHA-256"},
      {"flipped in the digest", Flipped(Good, Good.size() - 1), "SHA-256"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    try {
      DecodeState(Case.Bytes, Digest);
      // Reached only if nothing was thrown. An exception of another type is not caught below and
      // fails the test too.
      ADD_FAILURE() << "accepted";
    } catch (const TStateFileError& Error) {
      EXPECT_NE(std::string(Error.what()).find(Case.Says), std::string::npos) << Error.what();
      EXPECT_EQ(std::string(Error.what()).find('\n'), std::string::npos) << "one line";
    }
  }
  // The undamaged bytes must load, so the refusals above come from the damage and not from the
  // sample.
  EXPECT_NO_THROW(DecodeState(Good, Digest));
}

TEST(StateFileTest, PayloadsThatAreNoPopulationAreRefusedEvenWithTheirDigest) {
  // A payload carrying its own correct digest but numbers the model cannot hold: written by a
  // faulty writer, never loaded.
  TTracked Sample;
  TPopulationSettings Settings;
  Settings.VoterCount = 100;
  Settings.PartyCount = 2;
  Sample.Origin = OriginOf(Settings, 3);
  Sample.Simulation.NewPopulation(Settings, 3);
  // The history starts empty, so an event added by a case below is its only one.
  TSavedPopulation Saved = CapturePopulation(Sample.Simulation.Model(), Sample.Origin, {});
  struct TCase {
    const char* Name;
    void (*Spoil)(TSavedPopulation&);
    const char* Says;
  };
  // Each case goes just past a limit: column 51 where the grid ends at 50, or party 3 in a
  // population of two.
  const std::vector<TCase> Cases = {
      {"party off the grid", [](TSavedPopulation& S) { S.State.Parties[1].X = 51; }, "party 1"},
      {"heading 9", [](TSavedPopulation& S) { S.State.Hunters[2].Heading = 9; }, "heading"},
      {"generator words missing", [](TSavedPopulation& S) { S.RandomWords.pop_back(); }, "generator"},
      {"origin of other parties", [](TSavedPopulation& S) { S.Origin.PartyCount = 3; }, "set-up"},
      {"a run of no rounds",
       [](TSavedPopulation& S) {
         TPopulationEvent Event;
         Event.Run.MaxRound = 0;
         S.History.push_back(Event);
       },
       "a run of the history"},
      {"a move of party 3",
       [](TSavedPopulation& S) {
         TPopulationEvent Event;
         Event.Kind = TPopulationEvent::TKind::Move;
         Event.Party = 3;
         Event.Cell = {1, 1};
         S.History.push_back(Event);
       },
       "party 3"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // A fresh copy for each case keeps the faults from piling up, so each message belongs to one
    // fault.
    TSavedPopulation Spoilt = Saved;
    Case.Spoil(Spoilt);
    try {
      // The digest is computed over the spoilt payload and therefore matches. The refusal has to
      // come from checking the values themselves.
      DecodeState(EncodeState(Spoilt, Digest), Digest);
      ADD_FAILURE() << "accepted";
    } catch (const TStateFileError& Error) {
      EXPECT_NE(std::string(Error.what()).find(Case.Says), std::string::npos) << Error.what();
    }
  }
}

TEST(StateFileTest, FoldersAndMissingFilesAreRefusedByName) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const auto Folder = std::filesystem::temp_directory_path() / ("quorvane-state-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  EXPECT_THROW(
      {
        try {
          ReadStateFile(Folder.string(), Digest);
        } catch (const TStateFileError& Error) {
          EXPECT_NE(std::string(Error.what()).find("is a folder"), std::string::npos);
          // The inner catch checks the message, and throwing again lets EXPECT_THROW check the
          // type.
          throw;
        }
      },
      TStateFileError);
  EXPECT_THROW(ReadStateFile((Folder / "none.qvstate").string(), Digest), TStateFileError);
  const std::string Good = SampleBytes();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read below.
  std::ofstream((Folder / "good.qvstate").string(), std::ios::binary) << Good;
  std::string Read;
  // The optional last argument receives the file's raw bytes, compared on the next line.
  EXPECT_EQ(EncodeState(ReadStateFile((Folder / "good.qvstate").string(), Digest, &Read), Digest), Good);
  EXPECT_EQ(Read, Good);
  std::filesystem::remove_all(Folder);
}

TEST(MovePartyByHandTest, AMoveChangesWhatFollowsAndIsRepeatable) {
  const TSetUp SetUp = SetUps()[0];
  TTracked Base;
  Base.Origin = OriginOf(SetUp.Population, 11);
  Base.Simulation.NewPopulation(SetUp.Population, 11);
  TRunListener Nobody;
  Base.Run(RunOf(SetUp, 30), SetUp.Rules, Nobody);
  const std::string Saved = Base.Bytes();

  // Each call loads the same saved bytes into a new population, so the three continuations share
  // no state and differ only in Moved.
  const auto GoOn = [&](bool Moved) {
    TTracked Next;
    Load(Next, Saved);
    if (Moved) Next.Move(2, {2, 49});
    TStateRecorder Heard(Next.Simulation.State());
    Next.Run(RunOf(SetUp, 20), SetUp.Rules, Heard);
    return std::make_pair(Heard.Calls, Next.Bytes());
  };
  const auto Plain = GoOn(false);
  const auto Shocked = GoOn(true);
  const auto ShockedAgain = GoOn(true);
  // Only the calls are compared with the plain run. The bytes would differ anyway, since the moved
  // population's history holds one event more.
  EXPECT_NE(Shocked.first, Plain.first);
  EXPECT_EQ(Shocked.first, ShockedAgain.first);
  EXPECT_EQ(Shocked.second, ShockedAgain.second);

  TTracked Moved;
  Load(Moved, Saved);
  // Parties run from 1 to 4 in this set-up and cells from 1 to 50, so each of the four calls
  // breaks one limit by one.
  EXPECT_THROW(Moved.Move(0, {1, 1}), TSettingsError);
  EXPECT_THROW(Moved.Move(5, {1, 1}), TSettingsError);
  EXPECT_THROW(Moved.Move(1, {0, 1}), TSettingsError);
  EXPECT_THROW(Moved.Move(1, {1, 51}), TSettingsError);
  Moved.Move(1, {50, 50});
  EXPECT_EQ(Moved.Simulation.State().Parties[1].X, 50);
  // A move must update the grid as well as the party's own coordinates, since the two describe the
  // same position.
  EXPECT_EQ(Moved.Simulation.State().Grid[50][50].Party, 1);
}

}  // namespace
}  // namespace quorvane
