// Both frames call for call: the blanking rectangle with the window's outer size, the bold navy
// title, the two axes, then the captions in bold black at the smaller size.
#include <gtest/gtest.h>

#include "RecordingCanvas.h"
#include "display/ChartFrames.h"

namespace quorvane::test {
namespace {

TCallLog FrameCalls(int FormWidth, int FormHeight, int TitleX, const std::string& Title, const std::string& Caption) {
  return {
      Pen(0x00000000),
      Brush(0x00FFFFFF),
      Rect(0, 0, FormWidth, FormHeight),
      FontName("Times New Roman"),
      FontStyle(fsBold),
      FontColor(0x00800000),
      FontSize(11),
      TextOut(TitleX, 2, Title),
      Pen(0x00000000),
      MoveTo(10, 30),
      LineTo(10, 180),
      MoveTo(10, 180),
      LineTo(290, 180),
      FontColor(0x00000000),
      FontSize(10),
      TextOut(10, 16, Caption),
      TextOut(120, 185, "Round"),
  };
}

TEST(ChartFrames, ProcessFrameDrawsChangeOfVotesWithItsTitleAtX100) {
  for (const auto& [Width, Height] : {std::pair{878, 711}, std::pair{1000, 800}}) {
    TRecordingCanvas Canvas;
    ProcessFrame(Canvas, Width, Height);
    EXPECT_EQ(Canvas.Calls(), FrameCalls(Width, Height, 100, "Change of Votes", "frequency"));
  }
}

TEST(ChartFrames, InfoFrameDrawsContributionLevelWithItsTitleAtX80) {
  for (const auto& [Width, Height] : {std::pair{878, 711}, std::pair{1000, 800}}) {
    TRecordingCanvas Canvas;
    InfoFrame(Canvas, Width, Height);
    EXPECT_EQ(Canvas.Calls(), FrameCalls(Width, Height, 80, "Contribution Level", "contribution"));
  }
}

}  // namespace
}  // namespace quorvane::test
