// The order of the run's calls on its display: counter, count lines, one repaint and one marker
// per move (no repaint with "Trace" ticked), a chart column from round 2 on, the closing line;
// and a second run that continues from the first.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RecordingDisplay.h"
#include "model/PopulationSetup.h"
#include "model/SimulationRun.h"

namespace quorvane {
namespace {

// Also records where each painted party stands at the moment it is painted.
class TPositionDisplay : public testing::TRecordingDisplay {
 public:
  explicit TPositionDisplay(const TModelState& State) : State(State) {}
  void PaintParty(int Party) override {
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

TEST(SimulationRun, CallsTheDisplayInRoundOrderWithAndWithoutTrace) {
  for (const bool Trace : {false, true}) {
    auto Model = std::make_unique<TModel>();
    StartupValues(Model->State, Model->Random, 0, 0, 31u);  // 2 parties
    const TModelState Before = Model->State;
    const TRandom Stream = Model->Random;

    TPositionDisplay Display(Model->State);
    Display.Rounds = 0;  // 20 rounds
    Display.Trace = Trace;
    ASSERT_TRUE(RunSimulation(*Model, Display));

    ASSERT_EQ(Display.Log.size(), 41u);
    EXPECT_EQ(Display.Log.back(), "Normal End of Job");
    EXPECT_EQ(Display.Calls, ExpectedCalls(Before, Stream, 20, Trace, Display.Log, MovesOf(Display.Calls)))
        << "trace " << Trace;
    for (const auto& [X, Y] : MovesOf(Display.Calls)) {
      EXPECT_TRUE(CellInGrid(X, Y));
    }
  }
}

TEST(SimulationRun, ASecondRunContinuesFromTheFirst) {
  auto Model = std::make_unique<TModel>();
  StartupValues(Model->State, Model->Random, 1, 1, 8u);  // bimodal, 3 parties
  testing::TRecordingDisplay First;
  First.Rounds = 0;
  First.Popularity = 1;
  ASSERT_TRUE(RunSimulation(*Model, First));
  const TModelState AfterFirst = Model->State;

  TPositionDisplay Second(Model->State);
  Second.Rounds = 1;  // "Rounds" changed between the runs, with no reset: 50 rounds now
  Second.Popularity = 1;
  std::vector<double> LastVotesAtRoundTwo;
  Second.AtRoundStart = [&](int RoundNo) {
    if (RoundNo != 2) return;
    for (int p = 1; p <= 3; ++p) LastVotesAtRoundTwo.push_back(Model->State.Parties[p].LastVotes);
  };
  const TRandom Stream = Model->Random;
  ASSERT_TRUE(RunSimulation(*Model, Second));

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
  auto Model = std::make_unique<TModel>();
  StartupValues(Model->State, Model->Random, 0, 2, 4u);
  Model->State.VoterCount = 0;
  testing::TRecordingDisplay Display;
  Display.Rounds = 3;
  ASSERT_TRUE(RunSimulation(*Model, Display));
  EXPECT_EQ(Display.Log, (std::vector<std::string>{"1: 0.00", "2: 0.00", "3: 0.00", "4: 0.00", "5: 0.00",
                                                   "Normal End of Job"}));
  for (const auto& Call : Display.Calls) EXPECT_EQ(Call.rfind("chart", 0), std::string::npos);
}

TEST(SimulationRun, ARoundsSettingOutsideTheChoicesStartsNoRun) {
  auto Model = std::make_unique<TModel>();
  StartupValues(Model->State, Model->Random, 0, 2, 4u);
  testing::TRecordingDisplay Display;
  Display.Rounds = 4;
  EXPECT_FALSE(RunSimulation(*Model, Display));
  EXPECT_TRUE(Display.Calls.empty());
}

}  // namespace
}  // namespace quorvane
