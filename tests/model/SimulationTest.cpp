// What the simulation adds to the set-up and the run it wraps: a new population starts from
// parties with no earlier count, settings out of range change nothing, a seed from the clock is
// handed back and rebuilds the same population, and a run's results do not depend on who listens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "RecordingListener.h"
#include "model/Simulation.h"

namespace quorvane {
namespace {

// The next draws of a copy of Random: equal for equal streams.
std::vector<uint32_t> NextDraws(TRandom Random) {
  // Random comes in by value, so these draws advance only the copy and the caller's generator
  // stays where it was.
  std::vector<uint32_t> Draws;
  for (int k = 0; k < 8; ++k) Draws.push_back(Random.UniformBelow(1000000));
  return Draws;
}

// Only the party count varies, so two populations built here with the same count and seed start
// from identical settings.
TPopulationSettings Bimodal(int Parties) {
  TPopulationSettings Settings;
  Settings.Distribution = TDistribution::Bimodal;
  Settings.VoterCount = 3000;
  Settings.PartyCount = Parties;
  return Settings;
}

TEST(Simulation, ANewPopulationForgetsTheCountsOfEarlierRuns) {
  // Ten parties first, so that a later population of three leaves seven entries behind if nothing
  // clears them.
  TSimulation Used;
  Used.NewPopulation(Bimodal(10), 3u);
  ASSERT_TRUE(Used.Run(TRunSettings{5, TPopularity::VotesDependent}).Ran);
  Used.NewPopulation(Bimodal(3), 9u);

  TSimulation Fresh;
  Fresh.NewPopulation(Bimodal(3), 9u);
  // Comparing the whole state also covers entries 4 to 10, which the three-party population does
  // not use but the ten-party one filled.
  EXPECT_TRUE(Used.State() == Fresh.State());
  // Runs to MaxParties rather than 3, because the leftovers would sit in the entries beyond the
  // current party count.
  for (int p = 1; p <= MaxParties; ++p) {
    EXPECT_EQ(Used.State().Parties[p].Votes, 0.0) << p;
    EXPECT_EQ(Used.State().Parties[p].LastVotes, 0.0) << p;
  }

  testing::TRecordingListener UsedRun, FreshRun;
  ASSERT_TRUE(Used.Run(TRunSettings{4}, UsedRun).Ran);
  ASSERT_TRUE(Fresh.Run(TRunSettings{4}, FreshRun).Ran);
  // Equal calls show that both runs went the same way round by round, not merely that they ended
  // alike.
  EXPECT_EQ(UsedRun.Calls, FreshRun.Calls);
  EXPECT_TRUE(Used.State() == Fresh.State());
}

TEST(Simulation, PopulationSettingsOutOfRangeLeaveTheModelAsItWas) {
  // Each case spoils one field of otherwise valid settings, so the expected message can come from
  // that field alone.
  const std::vector<std::pair<std::function<void(TPopulationSettings&)>, std::string>> Cases = {
      {[](TPopulationSettings& S) { S.PartyCount = 0; }, "parties 0 is outside 1 .. 10"},
      {[](TPopulationSettings& S) { S.Distribution = static_cast<TDistribution>(3); },
       "distribution 3 is outside 0 .. 2"},
      {[](TPopulationSettings& S) { S.VoterCount = -1; }, "voters -1 is outside 0 .. 1000000"},
  };
  for (const auto& [Change, Message] : Cases) {
    TSimulation Simulation;
    Simulation.NewPopulation(Bimodal(5), 2u);
    // The run leaves counts and moved parties in the state; a NewPopulation that cleared or
    // refilled anything before checking its settings would then fail the comparison below.
    ASSERT_TRUE(Simulation.Run(TRunSettings{3}).Ran);
    const TModelState Before = Simulation.State();
    TPopulationSettings Settings = Bimodal(5);
    Change(Settings);
    try {
      Simulation.NewPopulation(Settings, 4u);
      // Reached only when NewPopulation returns normally; without it a missing exception would
      // pass unnoticed.
      ADD_FAILURE() << "no error for " << Message;
    } catch (const TSettingsError& Error) {
      EXPECT_EQ(std::string(Error.what()), Message);
    }
    EXPECT_TRUE(Simulation.State() == Before) << Message;
  }
}

TEST(Simulation, TheClockSeedItReturnsRebuildsThePopulation) {
  TSimulation FromClock;
  // Called without a seed, NewPopulation picks one and returns it; that value is all the second
  // simulation is given.
  const uint32_t Seed = FromClock.NewPopulation(Bimodal(5));
  TSimulation FromSeed;
  FromSeed.NewPopulation(Bimodal(5), Seed);
  EXPECT_TRUE(FromClock.State() == FromSeed.State());
}

TEST(Simulation, RunSettingsOutOfRangeStartNoRun) {
  // The first three cases spoil the number of rounds, on both sides of the range; the last two
  // keep a valid 20 and spoil the popularity rule.
  const std::vector<TRunSettings> Cases = {
      TRunSettings{0},
      TRunSettings{-3},
      TRunSettings{MostRounds + 1},
      TRunSettings{20, static_cast<TPopularity>(2)},
      TRunSettings{20, static_cast<TPopularity>(-1)},
  };
  for (const TRunSettings& Settings : Cases) {
    TSimulation Simulation;
    Simulation.NewPopulation(Bimodal(3), 6u);
    const TModelState Before = Simulation.State();
    // The generator lies outside TModelState, so comparing states would not reveal draws taken by
    // a refused run; this copy is compared separately.
    const TRandom Stream = Simulation.Model().Random;
    testing::TRecordingListener Listener;
    const TRunResult Result = Simulation.Run(Settings, Listener);
    // Must stay an ASSERT ahead of the checks below, since their messages dereference the
    // optional.
    ASSERT_TRUE(RunSettingsFault(Settings).has_value());
    EXPECT_FALSE(Result.Ran) << *RunSettingsFault(Settings);
    EXPECT_TRUE(Listener.Calls.empty() && Listener.Moments.empty()) << *RunSettingsFault(Settings);
    EXPECT_TRUE(Simulation.State() == Before) << *RunSettingsFault(Settings);
    EXPECT_EQ(NextDraws(Simulation.Model().Random), NextDraws(Stream)) << *RunSettingsFault(Settings);
  }
}

TEST(Simulation, RoundsMadeFollowTheSettings) {
  struct TCase {
    TRunSettings Settings;
    bool Settles;  // the run ends before its last round
  };
  const std::vector<TCase> Cases = {
      {TRunSettings{1}, false},
      {TRunSettings{37}, false},
      {TRunSettings{1000, TPopularity::Constant, true}, true},
      {TRunSettings{1000, TPopularity::VotesDependent, true}, true},
  };
  for (const TCase& Case : Cases) {
    TSimulation Simulation;
    Simulation.NewPopulation(Bimodal(2), 12u);
    testing::TRecordingListener Listener;
    const TRunResult Result = Simulation.Run(Case.Settings, Listener);
    ASSERT_TRUE(Result.Ran);
    // Counts the rounds the listener heard begin, one "round N" call each, so that RoundsMade is
    // checked against something other than itself. rfind with position 0 is a test for the prefix.
    const int32_t Started = static_cast<int32_t>(std::count_if(
        Listener.Calls.begin(), Listener.Calls.end(), [](const std::string& Call) { return Call.rfind("round ", 0) == 0; }));
    EXPECT_EQ(Result.RoundsMade, Started);
    if (Case.Settles) {
      EXPECT_LT(Result.RoundsMade, Case.Settings.MaxRound);
    } else {
      EXPECT_EQ(Result.RoundsMade, Case.Settings.MaxRound);
    }
  }
}

TEST(Simulation, WhoListensDoesNotChangeTheRun) {
  TSimulation Heard, Unheard;
  Heard.NewPopulation(Bimodal(5), 21u);
  Unheard.NewPopulation(Bimodal(5), 21u);
  const TRunSettings Settings{30, TPopularity::VotesDependent};
  testing::TRecordingListener Listener;
  const TRunResult HeardResult = Heard.Run(Settings, Listener);
  const TRunResult UnheardResult = Unheard.Run(Settings);
  EXPECT_EQ(HeardResult.RoundsMade, UnheardResult.RoundsMade);
  EXPECT_TRUE(Heard.State() == Unheard.State());
  // Equal states could still hide an extra draw in one of the runs; the next draws would then
  // differ.
  EXPECT_EQ(NextDraws(Heard.Model().Random), NextDraws(Unheard.Model().Random));
}

TEST(Simulation, TheLogUsesTheSettingsDecimalSeparator) {
  // The last separator takes two bytes, so its length has to be measured, not assumed to be 1.
  for (const std::string Separator : {".", ",", "\xD9\xAB"}) {
    TSimulation Simulation;
    Simulation.NewPopulation(Bimodal(2), 1u);
    TRunSettings Settings{1};
    Settings.DecimalSeparator = Separator;
    testing::TRecordingListener Listener;
    ASSERT_TRUE(Simulation.Run(Settings, Listener).Ran);
    // One line for each of the two parties in the single round, then the closing line.
    ASSERT_EQ(Listener.Log.size(), 3u);
    for (int p = 1; p <= 2; ++p) {
      const std::string& Line = Listener.Log[p - 1];
      // Counts back from the end over two decimals and the separator: "1: 987.65" has 9 bytes, so
      // 9 - 2 - 1 = 6, the index of the point. With a two-byte separator the line has 10 bytes and
      // 10 - 2 - 2 is again 6.
      const std::size_t At = Line.size() - 2 - Separator.size();
      EXPECT_EQ(Line.substr(At, Separator.size()), Separator) << Line;
      EXPECT_EQ(Line.rfind(std::to_string(p) + ": ", 0), 0u) << Line;
    }
  }
}

}  // namespace
}  // namespace quorvane
