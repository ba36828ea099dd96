// The painting shared by the window and the runner: a run's operations land on the right box from
// the state as it is at each call, and a reset paints the three boxes in the reset's order.
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "RecordingCanvas.h"
#include "display/ChartFrames.h"
#include "display/MapView.h"
#include "display/ResetPaint.h"
#include "display/RunPainter.h"
#include "display/VoteChart.h"

namespace quorvane::test {
namespace {

TEST(RunPainter, PaintsCellsAndPartiesOnTheMapAndColumnsOnTheChart) {
  auto State = MapFixture();
  TCallLog Log;
  TRecordingCanvas Map(Log, "map");
  TRecordingCanvas Chart(Log, "chart");
  TRunPainter Painter(Map, Chart, *State);

  State->Grid[3][4].Level = 5;
  Painter.PaintCell(3, 4);
  State->Parties[2].X = 4;  // the painter reads the state as it stands when called
  State->Parties[2].Y = 5;
  Painter.PaintParty(2);
  State->Parties[1].LastVotes = 300;
  State->Parties[1].Votes = 500;
  State->PartyCount = 1;
  Painter.PaintChartColumn(3);

  EXPECT_EQ(Log, (TCallLog{
                     "map: " + Pen(0xFF000001), "map: " + Brush(0xFF000001), "map: " + Rect(16, 24, 24, 32),
                     "map: " + Pen(0x00FF00FF), "map: " + Brush(0x00FF00FF), "map: " + Ellipse(24, 32, 32, 40),
                     "chart: " + Pen(0x000000FF), "chart: " + Brush(0x000000FF),
                     "chart: " + Polygon({{14, 180}, {16, 180}, {16, 170}, {14, 174}}),
                 }));
}

TCallLog Prefixed(const std::string& Name, const TCallLog& Calls) {
  TCallLog Lines;
  for (const std::string& Call : Calls) Lines.push_back(Name + ": " + Call);
  return Lines;
}

TEST(PaintReset, BlanksTheThreeBoxesThenPaintsTheMapAndBothFrames) {
  auto State = MapFixture();
  TCallLog Log;
  TRecordingCanvas Map(Log, "map");
  TRecordingCanvas Process(Log, "process");
  TRecordingCanvas Info(Log, "info");
  PaintReset({Map, Process, Info}, *State, LayoutFormWidth, LayoutFormHeight);

  TCallLog Expected;
  for (const char* Box : {"info", "map", "process"}) {
    const TCallLog Blank = Prefixed(Box, {Pen(0xFF000005), Brush(0xFF000005), Rect(0, 0, 878, 711)});
    Expected.insert(Expected.end(), Blank.begin(), Blank.end());
  }
  // The rest, drawn by the operations themselves on canvases of their own.
  TRecordingCanvas MapAlone;
  StrategyMap(MapAlone, 878, 711);
  DrawMap(MapAlone, *State);
  TRecordingCanvas ProcessAlone;
  ProcessFrame(ProcessAlone, 878, 711);
  TRecordingCanvas InfoAlone;
  InfoFrame(InfoAlone, 878, 711);
  for (const TCallLog& Part :
       {Prefixed("map", MapAlone.Calls()), Prefixed("process", ProcessAlone.Calls()), Prefixed("info", InfoAlone.Calls())})
    Expected.insert(Expected.end(), Part.begin(), Part.end());

  ASSERT_EQ(Log.size(), Expected.size());
  EXPECT_EQ(Log, Expected);
  EXPECT_EQ(Log[9], "map: " + Pen(clBlack));  // StrategyMap right after the blanking
  EXPECT_EQ(Log.back(), "info: " + TextOut(120, 185, "Round"));
}

}  // namespace
}  // namespace quorvane::test
