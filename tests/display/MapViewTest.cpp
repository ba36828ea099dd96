// The map's exact canvas calls: the clearing rectangle, every cell column by column, then the parties
// in number order, each shape after its own pen and brush colours.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "RecordingCanvas.h"
#include "display/MapView.h"

namespace quorvane::test {
namespace {

TEST(StrategyMap, ClearsWithTheWindowsOuterSizeNotTheBoxSize) {
  // The last size is one pixel more each way than the 400 by 400 the cells cover, so a rectangle
  // cut to the map would be noticed even there.
  for (const auto& [Width, Height] : {std::pair{878, 711}, std::pair{1200, 900}, std::pair{401, 401}}) {
    TRecordingCanvas Canvas;
    StrategyMap(Canvas, Width, Height);
    EXPECT_EQ(Canvas.Calls(), (TCallLog{Pen(clBlack), Brush(clWhite), Rect(0, 0, Width, Height)}));
  }
}

TEST(PaintCell, IsASolidEightPixelSquareInTheLevelColour) {
  auto State = MapFixture();
  struct TCase {
    int Column, Row;
    uint8_t Level;
    TColor Color;
    int X1, Y1, X2, Y2;
  };
  // A cell ends at 8 times its number and starts 8 before: column 17 spans 128 to 136 and row 33
  // spans 256 to 264. The pairs 2, 1 and 1, 2 would show columns and rows swapped.
  const TCase Cases[] = {
      {1, 1, 0, 0x00FFFFFF, 0, 0, 8, 8},           {2, 1, 1, 0xFF000003, 8, 0, 16, 8},
      {1, 2, 2, 0xFF000002, 0, 8, 8, 16},          {50, 1, 3, 0xFF00000D, 392, 0, 400, 8},
      {1, 50, 4, 0xFF00001A, 0, 392, 8, 400},      {50, 50, 5, 0xFF000001, 392, 392, 400, 400},
      {17, 33, 5, 0xFF000001, 128, 256, 136, 264},
  };
  for (const TCase& Case : Cases) {
    // Sets the level by hand, as the fixture's pattern differs from it: cell 1, 1 has level 8 % 6
    // = 2 there, and 0 in this case.
    State->Grid[Case.Column][Case.Row].Level = Case.Level;
    TRecordingCanvas Canvas;
    PaintCell(Canvas, *State, Case.Column, Case.Row);
    EXPECT_EQ(Canvas.Calls(), (TCallLog{Pen(Case.Color), Brush(Case.Color), Rect(Case.X1, Case.Y1, Case.X2, Case.Y2)}))
        << "cell " << Case.Column << ", " << Case.Row;
  }
}

TEST(PaintParty, IsTheDiscInscribedInItsCellInItsOwnColour) {
  auto State = MapFixture();
  struct TCase {
    int Party;
    TColor Color;
    int X1, Y1, X2, Y2;
  };
  // Party 3 in column 20, row 30 starts at 8 x 20 - 8 = 152 and 8 x 30 - 8 = 232. Parties 9 and 10
  // lie beyond the fixture's PartyCount of 3 and are still painted: PaintParty draws the party it
  // is given, and the limit is kept by DrawMap.
  const TCase Cases[] = {
      {1, 0x000000FF, 0, 0, 8, 8},          // red, top-left cell
      {2, 0x00FF00FF, 392, 392, 400, 400},  // fuchsia, bottom-right cell
      {3, 0x0000FFFF, 152, 232, 160, 240},  // yellow on column 20, row 30
      {9, 0x00800000, 72, 304, 80, 312},    // navy
      {10, 0x00000000, 304, 72, 312, 80},   // black
  };
  for (const TCase& Case : Cases) {
    TRecordingCanvas Canvas;
    PaintParty(Canvas, *State, Case.Party);
    EXPECT_EQ(Canvas.Calls(), (TCallLog{Pen(Case.Color), Brush(Case.Color), Ellipse(Case.X1, Case.Y1, Case.X2, Case.Y2)}))
        << "party " << Case.Party;
  }
}

TEST(DrawMap, PaintsAllCellsColumnByColumnThenThePartiesInPlayInNumberOrder) {
  auto State = MapFixture();
  TRecordingCanvas Canvas;
  DrawMap(Canvas, *State);

  TCallLog Expected;
  for (int Column = 1; Column <= 50; ++Column)
    for (int Row = 1; Row <= 50; ++Row) {
      // Levels 0 to 5 are the first six entries of Colors; party p follows at 5 + p, as the last
      // test uses it.
      const TColor Color = Colors[FixtureLevel(Column, Row)];
      Expected.insert(Expected.end(), {Pen(Color), Brush(Color), Rect(8 * Column - 8, 8 * Row - 8, 8 * Column, 8 * Row)});
    }
  Expected.insert(Expected.end(), {Pen(0x000000FF), Brush(0x000000FF), Ellipse(0, 0, 8, 8)});
  Expected.insert(Expected.end(), {Pen(0x00FF00FF), Brush(0x00FF00FF), Ellipse(392, 392, 400, 400)});
  Expected.insert(Expected.end(), {Pen(0x0000FFFF), Brush(0x0000FFFF), Ellipse(152, 232, 160, 240)});
  // Each shape is three calls, pen, brush and outline: 7500 for the cells and 9 for the parties,
  // 7509 in all. Checked first, so the indexing below stays in range.
  ASSERT_EQ(Canvas.Calls().size(), 2500u * 3 + 3 * 3);
  EXPECT_EQ(Canvas.Calls(), Expected);

  // Column by column: the second cell painted is the one below the first, and the 51st starts column 2.
  EXPECT_EQ(Canvas.Calls()[2], Rect(0, 0, 8, 8));
  EXPECT_EQ(Canvas.Calls()[5], Rect(0, 8, 8, 16));
  // A column takes 50 x 3 = 150 calls, and the rectangle is the third of its group, hence index
  // 152.
  EXPECT_EQ(Canvas.Calls()[50 * 3 + 2], Rect(8, 0, 16, 8));
  EXPECT_EQ(Canvas.Calls()[2500 * 3 - 1], Rect(392, 392, 400, 400));
}

TEST(DrawMap, PaintsEveryPartyOfTenAndNoneBeyondPartyCount) {
  auto State = MapFixture();
  // One state serves all four counts and only PartyCount changes; the ten parties stay on their
  // cells throughout.
  for (const int Count : {2, 3, 5, 10}) {
    State->PartyCount = static_cast<uint8_t>(Count);
    TRecordingCanvas Canvas;
    DrawMap(Canvas, *State);
    // The exact total is what rules out further parties, as the loop below looks only at those in
    // play.
    ASSERT_EQ(Canvas.Calls().size(), 2500u * 3 + Count * 3u);
    for (int p = 1; p <= Count; ++p) {
      const TParty& Party = State->Parties[p];
      // The parties start after the 7500 calls for the cells. Party 10 begins at 7527, and its
      // ellipse at 7529 is the last of 7530 calls.
      const std::size_t At = 2500 * 3 + (p - 1) * 3;
      EXPECT_EQ(Canvas.Calls()[At], Pen(Colors[5 + p]));
      EXPECT_EQ(Canvas.Calls()[At + 2], Ellipse(8 * Party.X - 8, 8 * Party.Y - 8, 8 * Party.X, 8 * Party.Y));
    }
  }
}

}  // namespace
}  // namespace quorvane::test
