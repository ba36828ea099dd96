// Both frames are one drawing with four differences (box size, title, title position, caption of
// the vertical axis), so they share one routine that takes those as values.
#include "ChartFrames.h"

#include <string>

namespace quorvane {

namespace {

inline constexpr const char* FrameFont = "Times New Roman";
inline constexpr int TitleSize = 11;
inline constexpr int CaptionSize = 10;

struct TFrame {
  int Width;
  int Height;
  const char* Title;
  int TitleOffset;  // the title stands at x = Width div 2 - TitleOffset
  const char* VerticalCaption;
};

void DrawFrame(TCanvas& Canvas, const TFrame& Frame, int FormWidth, int FormHeight) {
  const int W = Frame.Width;
  const int H = Frame.Height;
  Canvas.SetPenColor(clBlack);
  Canvas.SetBrushColor(clWhite);
  Canvas.Rectangle(0, 0, FormWidth, FormHeight);

  Canvas.SetFontName(FrameFont);
  Canvas.SetFontStyle(fsBold);
  Canvas.SetFontColor(clNavy);
  Canvas.SetFontSize(TitleSize);
  Canvas.TextOut(W / 2 - Frame.TitleOffset, 2, Frame.Title);

  Canvas.SetPenColor(clBlack);
  Canvas.MoveTo(10, 30);
  Canvas.LineTo(10, H - 20);
  Canvas.MoveTo(10, H - 20);
  Canvas.LineTo(W - 10, H - 20);

  Canvas.SetFontColor(clBlack);
  Canvas.SetFontSize(CaptionSize);
  Canvas.TextOut(10, 16, Frame.VerticalCaption);
  Canvas.TextOut(W / 2 - 30, H - 15, "Round");
}

}  // namespace

void ProcessFrame(TCanvas& Canvas, int FormWidth, int FormHeight) {
  DrawFrame(Canvas, {BoxSizes[2], BoxSizes[3], "Change of Votes", 50, "frequency"}, FormWidth, FormHeight);
}

void InfoFrame(TCanvas& Canvas, int FormWidth, int FormHeight) {
  DrawFrame(Canvas, {BoxSizes[4], BoxSizes[5], "Contribution Level", 70, "contribution"}, FormWidth, FormHeight);
}

}  // namespace quorvane
