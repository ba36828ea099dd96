// Whole pictures through the Qt canvas: the map of a real population, the two frames, and the chart
// columns, checked pixel by pixel where the drawing rules fix them.
#include <gtest/gtest.h>

#include <memory>

#include "ImageHelpers.h"
#include "../display/MapFixture.h"
#include "display/ChartFrames.h"
#include "display/MapView.h"
#include "display/ResetPaint.h"
#include "display/VoteChart.h"
#include "model/Model.h"
#include "model/PopulationSetup.h"
#include "qtcanvas/QtCanvas.h"

namespace quorvane::test {
namespace {

inline constexpr uint32_t White = 0xFFFFFF;
inline constexpr uint32_t Black = 0x000000;
inline constexpr uint32_t Navy = 0x000080;

uint32_t PartyRgb(int Party) { return RgbOf(Colors[5 + Party]); }

// Every pixel of the map in its cell's level colour, or, on the cell of a party, in that party's colour.
void ExpectMapPixels(const QImage& Map, const TModelState& State) {
  for (int Y = 0; Y < 400; ++Y)
    for (int X = 0; X < 400; ++X) {
      const int Column = X / 8 + 1;
      const int Row = Y / 8 + 1;
      const uint32_t Pixel = At(Map, X, Y);
      if (Pixel == RgbOf(Colors[State.Grid[Column][Row].Level])) continue;
      bool OfAParty = false;
      for (int p = 1; p <= State.PartyCount; ++p)
        OfAParty |= State.Parties[p].X == Column && State.Parties[p].Y == Row && Pixel == PartyRgb(p);
      ASSERT_TRUE(OfAParty) << "pixel " << X << ", " << Y << " is " << std::hex << Pixel;
    }
}

TEST(MapPicture, AfterStrategyMapAndDrawMapEveryPixelIsACellOrAPartyColour) {
  for (const int PartiesIndex : {0, 3}) {
    auto Model = std::make_unique<TModel>();
    StartupValues(Model->State, Model->Random, 1, PartiesIndex, 2024u);
    QImage Map = FilledBox(400, 400);
    TQtCanvas Canvas(Map);
    StrategyMap(Canvas, LayoutFormWidth, LayoutFormHeight);
    DrawMap(Canvas, Model->State);
    ExpectMapPixels(Map, Model->State);
    for (int p = 1; p <= Model->State.PartyCount; ++p) {
      const TParty& Party = Model->State.Parties[p];
      EXPECT_EQ(At(Map, 8 * Party.X - 4, 8 * Party.Y - 4), PartyRgb(p)) << "party " << p;
      EXPECT_EQ(At(Map, 8 * Party.X - 8, 8 * Party.Y - 8), RgbOf(Colors[Model->State.Grid[Party.X][Party.Y].Level]))
          << "corner of party " << p;
    }
    // All six density levels show.
    std::set<uint32_t> Levels;
    for (int Level = 0; Level <= 5; ++Level) Levels.insert(RgbOf(Colors[Level]));
    const std::set<uint32_t> Shown = ColoursIn(Map, 0, 0, 400, 400);
    for (const uint32_t Level : Levels) EXPECT_TRUE(Shown.count(Level)) << std::hex << Level;
  }
}

TEST(MapPicture, StrategyMapAloneLeavesWhiteWithABlackTopRowAndLeftColumn) {
  QImage Map = FilledBox(400, 400);
  TQtCanvas Canvas(Map);
  StrategyMap(Canvas, LayoutFormWidth, LayoutFormHeight);
  EXPECT_EQ(ColoursIn(Map, 0, 0, 400, 1), std::set<uint32_t>{Black});
  EXPECT_EQ(ColoursIn(Map, 0, 0, 1, 400), std::set<uint32_t>{Black});
  EXPECT_EQ(ColoursIn(Map, 1, 1, 400, 400), std::set<uint32_t>{White});
}

struct TFrameCase {
  const char* Name;
  void (*Frame)(TCanvas&, int, int);
  int TitleX;
};

void PrintTo(const TFrameCase& Case, std::ostream* Out) { *Out << Case.Name; }

class FramePicture : public ::testing::TestWithParam<TFrameCase> {};

TEST_P(FramePicture, TopRowAndLeftColumnBlackNoRightOrBottomEdgeAxesShortOfTheirEnds) {
  QImage Box = FilledBox(300, 200, 0xFF00FF);
  TQtCanvas Canvas(Box);
  GetParam().Frame(Canvas, LayoutFormWidth, LayoutFormHeight);

  EXPECT_EQ(ColoursIn(Box, 0, 0, 300, 200), (std::set<uint32_t>{Black, White, Navy}));
  EXPECT_EQ(ColoursIn(Box, 0, 0, 300, 1), std::set<uint32_t>{Black});
  EXPECT_EQ(ColoursIn(Box, 0, 0, 1, 200), std::set<uint32_t>{Black});
  EXPECT_EQ(ColoursIn(Box, 299, 1, 300, 200), std::set<uint32_t>{White});
  EXPECT_EQ(ColoursIn(Box, 1, 199, 300, 200), std::set<uint32_t>{White});

  // The horizontal axis runs from x = 10 to 289 on y = 180; the vertical one ends above y = 180.
  EXPECT_EQ(ColoursIn(Box, 10, 180, 290, 181), std::set<uint32_t>{Black});
  EXPECT_EQ(At(Box, 290, 180), White);
  EXPECT_EQ(At(Box, 9, 180), White);
  EXPECT_EQ(ColoursIn(Box, 10, 40, 11, 180), std::set<uint32_t>{Black});
  EXPECT_EQ(ColoursIn(Box, 10, 181, 11, 200), std::set<uint32_t>{White});
  EXPECT_EQ(ColoursIn(Box, 11, 40, 12, 180), std::set<uint32_t>{White});

  // The navy title starts just right of its x and stays in the top rows.
  int TitleLeft = 300, TitleBottom = 0;
  for (int Y = 0; Y < 200; ++Y)
    for (int X = 0; X < 300; ++X)
      if (At(Box, X, Y) == Navy) {
        TitleLeft = std::min(TitleLeft, X);
        TitleBottom = std::max(TitleBottom, Y);
      }
  EXPECT_GE(TitleLeft, GetParam().TitleX);
  EXPECT_LE(TitleLeft, GetParam().TitleX + 3);
  EXPECT_LE(TitleBottom, 2 + 18);
  // The captions are black text on white below the axis and above the vertical axis.
  EXPECT_TRUE(ColoursIn(Box, 120, 185, 180, 199).count(Black));
  EXPECT_TRUE(ColoursIn(Box, 10, 16, 80, 30).count(Black));
}

INSTANTIATE_TEST_SUITE_P(ChartFrames, FramePicture,
                         ::testing::Values(TFrameCase{"ProcessFrame", ProcessFrame, 100},
                                           TFrameCase{"InfoFrame", InfoFrame, 80}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FrameRepaint, ALargerWindowGivesTheSamePixelsAndAFrameWipesTheChart) {
  QImage Stored = FilledBox(300, 200);
  TQtCanvas StoredCanvas(Stored);
  ProcessFrame(StoredCanvas, LayoutFormWidth, LayoutFormHeight);

  auto State = MapFixture();
  State->PartyCount = 3;
  for (int p = 1; p <= 3; ++p) State->Parties[p].LastVotes = State->Parties[p].Votes = 2000;
  QImage Large = FilledBox(300, 200);
  TQtCanvas LargeCanvas(Large);
  ProcessFrame(LargeCanvas, 1920, 1080);
  for (int Round = 2; Round <= 60; ++Round) DrawVoteChart(LargeCanvas, *State, Round);
  EXPECT_NE(Large, Stored);
  ProcessFrame(LargeCanvas, 1920, 1080);
  EXPECT_EQ(Large, Stored);
}

class ChartPicture : public ::testing::Test {
 protected:
  ChartPicture() : Box(FilledBox(300, 200)), Canvas(Box), State(MapFixture()) {
    ProcessFrame(Canvas, LayoutFormWidth, LayoutFormHeight);
    State->PartyCount = 2;
    State->Parties[1].LastVotes = 1250;  // 12 units, 24 pixels
    State->Parties[1].Votes = 1350;      // 14 units, 28 pixels
    State->Parties[2].LastVotes = 1000;
    State->Parties[2].Votes = 1000;
  }
  QImage Box;
  TQtCanvas Canvas;
  std::unique_ptr<TModelState> State;
};

TEST_F(ChartPicture, RoundTwosColumnCoversXTwelveToFourteenFromTheBaseLineUp) {
  const QImage Before = Box;
  DrawVoteChart(Canvas, *State, 2);
  const uint32_t Red = PartyRgb(1), Fuchsia = PartyRgb(2);
  EXPECT_EQ(ColoursIn(Box, 12, 157, 15, 181), std::set<uint32_t>{Red});  // party 1, 24 pixels at the left
  EXPECT_EQ(ColoursIn(Box, 14, 153, 15, 181), std::set<uint32_t>{Red});  // and 28 at the right
  // Party 2 sits on top, 20 pixels high, its outline over the top line of party 1's band.
  EXPECT_EQ(ColoursIn(Box, 12, 136, 13, 157), std::set<uint32_t>{Fuchsia});
  EXPECT_EQ(ColoursIn(Box, 14, 132, 15, 153), std::set<uint32_t>{Fuchsia});
  EXPECT_EQ(ColoursIn(Box, 12, 31, 15, 132), std::set<uint32_t>{White});
  EXPECT_EQ(At(Box, 12, 134), White);
  for (int Y = 0; Y < 200; ++Y)
    for (int X = 0; X < 300; ++X)
      if (X < 12 || X > 14 || Y > 180) {
        ASSERT_EQ(Box.pixel(X, Y), Before.pixel(X, Y)) << X << ", " << Y;
      }
}

TEST_F(ChartPicture, ColumnsFromRound146OnLeaveTheBoxUntouched) {
  const QImage Before = Box;
  for (const int Round : {146, 147, 200}) {
    DrawVoteChart(Canvas, *State, Round);
    EXPECT_EQ(Box, Before) << "round " << Round;
  }
  DrawVoteChart(Canvas, *State, 145);  // the last column with a part inside: x = 298 and 299
  EXPECT_NE(Box, Before);
  EXPECT_EQ(At(Box, 298, 170), PartyRgb(1));
  EXPECT_EQ(At(Box, 299, 170), PartyRgb(1));
  EXPECT_EQ(At(Box, 297, 170), White);
}

}  // namespace
}  // namespace quorvane::test
