// Chart columns for hand-picked votes: the column's edges, the rounding to units of 100 votes (half
// to even), the parties passed over, the zero-height band that is still drawn, and the stacking.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "RecordingCanvas.h"
#include "display/VoteChart.h"

namespace quorvane::test {
namespace {

void SetVotes(TModelState& State, int Party, double LastVotes, double Votes) {
  State.Parties[Party].LastVotes = LastVotes;
  State.Parties[Party].Votes = Votes;
}

// Corners run bottom left, bottom right, top right, top left, the order in which the chart must
// hand them over. The left edge stands for LastVotes and the right edge for Votes.
TCallLog Band(int Party, std::initializer_list<TPoint> Corners) {
  return {Pen(Colors[5 + Party]), Brush(Colors[5 + Party]), Polygon(Corners)};
}

TCallLog Joined(std::initializer_list<TCallLog> Parts) {
  TCallLog All;
  for (const TCallLog& Part : Parts) All.insert(All.end(), Part.begin(), Part.end());
  return All;
}

TEST(DrawVoteChart, RoundTwosColumnStacksTheBandsAndPassesOverPartiesWithNoVotes) {
  auto State = MapFixture();
  State->PartyCount = 6;
  SetVotes(*State, 1, 1250, 1350);  // 12 units on the left, 14 on the right
  SetVotes(*State, 2, 0, 0);        // both exactly 0: passed over
  SetVotes(*State, 3, 49, 50);      // 0 units both sides, drawn with no height
  SetVotes(*State, 4, 51, 0);       // 1 unit on the left only
  SetVotes(*State, 6, 150, 250);    // 1.5 -> 2 and 2.5 -> 2
  SetVotes(*State, 7, 5000, 5000);  // beyond PartyCount

  TRecordingCanvas Canvas;
  DrawVoteChart(Canvas, *State, 2);
  // A unit is 2 pixels up from the base line at 180, so party 1 ends at 180 - 2 * 12 = 156 on the
  // left and 180 - 2 * 14 = 152 on the right. Each band starts on the tops of the one before:
  // party 4 lifts only the left, to 154, and party 6 adds 4 pixels on both sides.
  EXPECT_EQ(Canvas.Calls(), Joined({
                                Band(1, {{12, 180}, {14, 180}, {14, 152}, {12, 156}}),
                                Band(3, {{12, 156}, {14, 152}, {14, 152}, {12, 156}}),
                                Band(4, {{12, 156}, {14, 152}, {14, 152}, {12, 154}}),
                                Band(6, {{12, 154}, {14, 152}, {14, 148}, {12, 150}}),
                            }));
}

TEST(DrawVoteChart, RoundsHundredsOfVotesToTheNearestUnitWithHalvesToEven) {
  struct TCase {
    double Votes;
    int Units;
  };
  // The exact halves show the rule: 12.5 goes down to 12 while 13.5 goes up to 14. The last case
  // lies just above 12.5 and so gives 13.
  const TCase Cases[] = {{1250, 12}, {1350, 14}, {49, 0},    {50, 0},    {51, 1},    {150, 2},
                         {250, 2},   {149.99, 1}, {350, 4}, {9999, 100}, {0.001, 0}, {12.5e2 + 1e-9, 13}};
  for (const TCase& Case : Cases) {
    auto State = MapFixture();
    State->PartyCount = 1;
    SetVotes(*State, 1, Case.Votes, Case.Votes);
    TRecordingCanvas Canvas;
    DrawVoteChart(Canvas, *State, 10);
    // Both edges have the same votes, hence one top for both. For 0 units it is 180, a flat band
    // that must still be drawn; for 100 units it is -20, so the height is not clipped.
    const int Top = 180 - 2 * Case.Units;
    EXPECT_EQ(Canvas.Calls(), Band(1, {{28, 180}, {30, 180}, {30, Top}, {28, Top}})) << Case.Votes << " votes";
  }
}

TEST(DrawVoteChart, TenPartiesStackFromPartyOneOnTheBaseLineUpToPartyTen) {
  auto State = MapFixture();
  State->PartyCount = 10;
  for (int p = 1; p <= 10; ++p) SetVotes(*State, p, 400, 600);  // 4 units left, 6 right
  TRecordingCanvas Canvas;
  DrawVoteChart(Canvas, *State, 100);
  TCallLog Expected;
  for (int p = 1; p <= 10; ++p) {
    // The left side climbs 8 pixels a party and the right side 12. Party 10 therefore spans 108 to
    // 100 on the left and 72 to 60 on the right.
    const TCallLog One = Band(p, {{208, 180 - 8 * (p - 1)}, {210, 180 - 12 * (p - 1)}, {210, 180 - 12 * p}, {208, 180 - 8 * p}});
    Expected.insert(Expected.end(), One.begin(), One.end());
  }
  EXPECT_EQ(Canvas.Calls(), Expected);
}

TEST(DrawVoteChart, ColumnsStandAtTwoPixelsPerRoundWhereverTheyFall) {
  auto State = MapFixture();
  State->PartyCount = 1;
  SetVotes(*State, 1, 100, 100);
  // The left edge is 8 + 2 * Round, so round 141 gives 290. With 100 votes the band is one unit
  // high, from 180 to 178.
  for (const auto& [Round, Left] : {std::pair{2, 12}, std::pair{141, 290}, std::pair{145, 298}, std::pair{146, 300},
                                   std::pair{200, 408}}) {
    TRecordingCanvas Canvas;
    DrawVoteChart(Canvas, *State, Round);
    EXPECT_EQ(Canvas.Calls(), Band(1, {{Left, 180}, {Left + 2, 180}, {Left + 2, 178}, {Left, 178}})) << "round " << Round;
  }
}

TEST(DrawVoteChart, NoPartyWithVotesDrawsNothing) {
  auto State = MapFixture();
  State->PartyCount = 5;
  // All ten parties are cleared, including those beyond PartyCount. The log must then stay empty,
  // without even a pen or brush call.
  for (int p = 1; p <= 10; ++p) SetVotes(*State, p, 0, 0);
  TRecordingCanvas Canvas;
  DrawVoteChart(Canvas, *State, 2);
  EXPECT_TRUE(Canvas.Calls().empty());
}

}  // namespace
}  // namespace quorvane::test
