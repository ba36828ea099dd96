// The order of the run's events to its listener: counter, count lines, one repaint and one marker
// per move (no repaint with "Trace" ticked), a chart column from round 2 on, the closing line;
// and a second run that continues from the first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingListener.h"
#include "model/PartyMovement.h"
#include "model/PopulationSetup.h"
#include "model/Simulation.h"

namespace quorvane {
namespace {

// Also records where each painted party stands at the moment it is painted.
class TPositionListener : public testing::TRecordingListener {
 public:
  explicit TPositionListener(const TModelState& State) : State(State) {}
  void PartyDisc(int Party) override {
    Calls.push_back("party " + std::to_string(Party) + " at " + std::to_string(State.Parties[Party].X) + " " +
                    std::to_string(State.Parties[Party].Y));
  }

 private:
  const TModelState& State;
};

// The calls a run must make, worked out from the generator's draws and the moves the run made.
std::vector<std::string> ExpectedCalls(const TModelState& Before, TRandom Random, int Rounds, bool Trace,
                                       const std::vector<std::string>& Log,
                                       const std::vector<std::pair<int, int>>& MovesInOrder) {
  std::vector<std::string> Calls;
  std::vector<std::pair<int, int>> At(MaxParties + 1);
  for (int p = 1; p <= Before.PartyCount; ++p) At[p] = {Before.Parties[p].X, Before.Parties[p].Y};
  std::size_t Move = 0;
  std::size_t Line = 0;
  for (int RoundNo = 1; RoundNo <= Rounds; ++RoundNo) {
    Calls.push_back("round " + std::to_string(RoundNo));
    TOrder Order{};
    ShuffleOrder(Before, Random, Order);
    for (int p = 1; p <= Before.PartyCount; ++p) Calls.push_back("log " + Log.at(Line++));
    for (int pos = 1; pos <= Before.PartyCount; ++pos) {
      const int p = Order[pos];
      if (!Trace) Calls.push_back("cell " + std::to_string(At[p].first) + " " + std::to_string(At[p].second));
      At[p] = MovesInOrder.at(Move++);
      Calls.push_back("party " + std::to_string(p) + " at " + std::to_string(At[p].first) + " " +
                      std::to_string(At[p].second));
    }
    if (RoundNo >= 2) Calls.push_back("chart " + std::to_string(RoundNo));
  }
  Calls.push_back("log Normal End of Job");
  return Calls;
}

std::vector<std::pair<int, int>> MovesOf(const std::vector<std::string>& Calls) {
  std::vector<std::pair<int, int>> Moves;
  for (const auto& Call : Calls) {
    int Party = 0, X = 0, Y = 0;
    if (std::sscanf(Call.c_str(), "party %d at %d %d", &Party, &X, &Y) == 3) Moves.emplace_back(X, Y);
  }
  return Moves;
}

// A population of the window's menus: distribution index, parties index, seed.
void WindowPopulation(TSimulation& Simulation, int Distribution, int PartiesIndex, uint32_t Seed) {
  TPopulationSettings Settings;
  Settings.Distribution = static_cast<TDistribution>(Distribution);
  Settings.PartyCount = PartiesForIndex(PartiesIndex);
  Simulation.NewPopulation(Settings, Seed);
}

TEST(SimulationRun, CallsTheListenerInRoundOrderWithAndWithoutTrace) {
  for (const bool Trace : {false, true}) {
    TSimulation Simulation;
    WindowPopulation(Simulation, 0, 0, 31u);  // 2 parties
    const TModelState Before = Simulation.State();
    const TRandom Stream = Simulation.Model().Random;

    TPositionListener Listener(Simulation.State());
    TRunSettings Settings;
    Settings.MaxRound = 20;
    Settings.Trace = Trace;
    const TRunResult Result = Simulation.Run(Settings, Listener);
    ASSERT_TRUE(Result.Ran);
    EXPECT_EQ(Result.RoundsMade, 20);

    ASSERT_EQ(Listener.Log.size(), 41u);
    EXPECT_EQ(Listener.Log.back(), "Normal End of Job");
    EXPECT_EQ(Listener.Calls, ExpectedCalls(Before, Stream, 20, Trace, Listener.Log, MovesOf(Listener.Calls)))
        << "trace " << Trace;
    for (const auto& [X, Y] : MovesOf(Listener.Calls)) {
      EXPECT_TRUE(CellInGrid(X, Y));
    }
  }
}

TEST(SimulationRun, EachRoundIsCountedThenMoved) {
  TSimulation Simulation;
  WindowPopulation(Simulation, 1, 1, 5u);
  testing::TRecordingListener Listener;
  ASSERT_TRUE(Simulation.Run(TRunSettings{3}, Listener).Ran);
  EXPECT_EQ(Listener.Moments,
            (std::vector<std::string>{"counted 1", "moved 1", "counted 2", "moved 2", "counted 3", "moved 3"}));
}

TEST(SimulationRun, ASecondRunContinuesFromTheFirst) {
  TSimulation Simulation;
  WindowPopulation(Simulation, 1, 1, 8u);  // bimodal, 3 parties
  testing::TRecordingListener First;
  ASSERT_TRUE(Simulation.Run(TRunSettings{20, TPopularity::VotesDependent}, First).Ran);
  const TModelState AfterFirst = Simulation.State();

  TPositionListener Second(Simulation.State());
  std::vector<double> LastVotesAtRoundTwo;
  Second.AtRoundStart = [&](int RoundNo) {
    if (RoundNo != 2) return;
    for (int p = 1; p <= 3; ++p) LastVotesAtRoundTwo.push_back(Simulation.State().Parties[p].LastVotes);
  };
  const TRandom Stream = Simulation.Model().Random;
  // "Rounds" changed between the runs, with no reset: 50 rounds now.
  ASSERT_TRUE(Simulation.Run(TRunSettings{50, TPopularity::VotesDependent}, Second).Ran);

  ASSERT_FALSE(Second.Calls.empty());
  EXPECT_EQ(Second.Calls.front(), "round 1");
  EXPECT_EQ(Second.Log.size(), 50u * 3 + 1);
  // The first count of the second run moved the first run's last totals into LastVotes.
  ASSERT_EQ(LastVotesAtRoundTwo.size(), 3u);
  for (int p = 1; p <= 3; ++p) EXPECT_EQ(LastVotesAtRoundTwo[p - 1], AfterFirst.Parties[p].Votes);
  // Round 1 of the second run paints no column; the parties start where the first run left them.
  EXPECT_EQ(Second.Calls, ExpectedCalls(AfterFirst, Stream, 50, false, Second.Log, MovesOf(Second.Calls)));
}

TEST(SimulationRun, WithNoVotersTheRunMakesOneRound) {
  TSimulation Simulation;
  WindowPopulation(Simulation, 0, 2, 4u);
  Simulation.Model().State.VoterCount = 0;
  testing::TRecordingListener Listener;
  const TRunResult Result = Simulation.Run(TRunSettings{200}, Listener);
  ASSERT_TRUE(Result.Ran);
  EXPECT_EQ(Result.RoundsMade, 1);
  EXPECT_EQ(Listener.Log, (std::vector<std::string>{"1: 0.00", "2: 0.00", "3: 0.00", "4: 0.00", "5: 0.00",
                                                    "Normal End of Job"}));
  for (const auto& Call : Listener.Calls) EXPECT_EQ(Call.rfind("chart", 0), std::string::npos);
}

TEST(SimulationRun, ARoundsSettingOutsideTheChoicesStartsNoRun) {
  TSimulation Simulation;
  WindowPopulation(Simulation, 0, 2, 4u);
  const TModelState Before = Simulation.State();
  for (const int Index : {-1, 4}) {
    testing::TRecordingListener Listener;
    const TRunResult Result = Simulation.Run(TRunSettings{RoundsForIndex(Index)}, Listener);
    EXPECT_FALSE(Result.Ran) << Index;
    EXPECT_EQ(Result.RoundsMade, 0) << Index;
    EXPECT_TRUE(Listener.Calls.empty()) << Index;
    EXPECT_TRUE(Listener.Moments.empty()) << Index;
    EXPECT_TRUE(Simulation.State() == Before) << Index;
  }
}

}  // namespace
}  // namespace quorvane
