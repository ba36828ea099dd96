// A canvas that writes every call it receives as one line of text into a log, so that a test can
// compare the exact calls of a drawing with a list written out by hand. Several canvases may share
// one log, each with its own name in front of its lines, to show the order across boxes.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "display/Canvas.h"

namespace quorvane::test {

using TCallLog = std::vector<std::string>;

// Nine chars hold eight hex digits and the closing null. The padding keeps each colour the same
// width, so 0xFF becomes "000000FF".
inline std::string Hex(TColor Color) {
  char Text[9];
  std::snprintf(Text, sizeof Text, "%08X", static_cast<unsigned>(Color));
  return Text;
}

inline std::string Pen(TColor Color) { return "Pen " + Hex(Color); }
inline std::string Brush(TColor Color) { return "Brush " + Hex(Color); }
inline std::string FontName(const std::string& Name) { return "FontName " + Name; }
inline std::string FontStyle(unsigned Style) { return "FontStyle " + std::to_string(Style); }
inline std::string FontColor(TColor Color) { return "FontColor " + Hex(Color); }
inline std::string FontSize(int Points) { return "FontSize " + std::to_string(Points); }

inline std::string Shape(const char* Name, int X1, int Y1, int X2, int Y2) {
  return std::string(Name) + " " + std::to_string(X1) + " " + std::to_string(Y1) + " " + std::to_string(X2) + " " +
         std::to_string(Y2);
}
inline std::string Rect(int X1, int Y1, int X2, int Y2) { return Shape("Rectangle", X1, Y1, X2, Y2); }
inline std::string Ellipse(int X1, int Y1, int X2, int Y2) { return Shape("Ellipse", X1, Y1, X2, Y2); }

// Each point is written as "X,Y" after a space, so {14, 180} and {16, 180} give "Polygon 14,180
// 16,180". An empty span gives "Polygon" alone.
inline std::string Polygon(std::span<const TPoint> Points) {
  std::string Line = "Polygon";
  for (const TPoint& P : Points) Line.append(" ").append(std::to_string(P.X)).append(",").append(std::to_string(P.Y));
  return Line;
}
// Lets a test write the corners as a braced list. The span only views the list's array, which
// lives until the caller's full expression ends, by which time the line has been built.
inline std::string Polygon(std::initializer_list<TPoint> Points) {
  return Polygon(std::span<const TPoint>(Points.begin(), Points.size()));
}

inline std::string MoveTo(int X, int Y) { return "MoveTo " + std::to_string(X) + " " + std::to_string(Y); }
inline std::string LineTo(int X, int Y) { return "LineTo " + std::to_string(X) + " " + std::to_string(Y); }
// The text goes last and without quotes, so spaces inside it cannot be confused with the
// separators before the coordinates.
inline std::string TextOut(int X, int Y, const std::string& Text) {
  return "TextOut " + std::to_string(X) + " " + std::to_string(Y) + " " + Text;
}

class TRecordingCanvas : public TCanvas {
 public:
  // Log refers to the canvas's own member and Prefix stays empty, so the lines equal the helpers'
  // text exactly.
  TRecordingCanvas() : Log(OwnLog) {}
  // The canvas keeps a reference to Shared, which must outlive it.
  TRecordingCanvas(TCallLog& Shared, std::string Name) : Log(Shared), Prefix(std::move(Name) + ": ") {}

  // A memberwise copy would bind its Log to the source's OwnLog and write into the other canvas.
  TRecordingCanvas(const TRecordingCanvas&) = delete;
  TRecordingCanvas& operator=(const TRecordingCanvas&) = delete;

  // With a shared log this returns the lines of all its canvases, not just this one's.
  const TCallLog& Calls() const { return Log; }

  void SetPenColor(TColor Color) override { Add(Pen(Color)); }
  void SetBrushColor(TColor Color) override { Add(Brush(Color)); }
  void SetFontName(const std::string& Name) override { Add(test::FontName(Name)); }
  void SetFontStyle(unsigned Style) override { Add(test::FontStyle(Style)); }
  void SetFontColor(TColor Color) override { Add(test::FontColor(Color)); }
  void SetFontSize(int Points) override { Add(test::FontSize(Points)); }
  void Rectangle(int X1, int Y1, int X2, int Y2) override { Add(Rect(X1, Y1, X2, Y2)); }
  // The test:: is needed here: a bare Ellipse would find this member, which returns nothing,
  // instead of the function that builds the line.
  void Ellipse(int X1, int Y1, int X2, int Y2) override { Add(test::Ellipse(X1, Y1, X2, Y2)); }
  void Polygon(std::span<const TPoint> Points) override { Add(test::Polygon(Points)); }
  void MoveTo(int X, int Y) override { Add(test::MoveTo(X, Y)); }
  void LineTo(int X, int Y) override { Add(test::LineTo(X, Y)); }
  void TextOut(int X, int Y, const std::string& Text) override { Add(test::TextOut(X, Y, Text)); }

 private:
  // Every override ends here and appends exactly one line, so the order of a shared log is the
  // order of the calls.
  void Add(const std::string& Line) { Log.push_back(Prefix + Line); }

  TCallLog OwnLog;
  TCallLog& Log;
  std::string Prefix;
};

}  // namespace quorvane::test
