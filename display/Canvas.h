// The drawing surface the display paints on: just the operations the map and the charts use, with
// the toolkit's pixel rules (right and bottom bounds exclusive, a line's end point not drawn, text
// on a background of the brush colour, everything clipped to the box). The Qt canvas implements it
// on a QImage; tests record the calls.
#pragma once

#include <span>
#include <string>

#include "model/ModelState.h"

namespace quorvane {

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

// Font style flags, combined with |.
enum TFontStyle : unsigned { fsRegular = 0, fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

class TCanvas {
 public:
  virtual ~TCanvas() = default;

  virtual void SetPenColor(TColor Color) = 0;
  virtual void SetBrushColor(TColor Color) = 0;
  virtual void SetFontName(const std::string& Name) = 0;
  virtual void SetFontStyle(unsigned Style) = 0;
  virtual void SetFontColor(TColor Color) = 0;
  virtual void SetFontSize(int Points) = 0;

  // Covers x = X1 .. X2 - 1, y = Y1 .. Y2 - 1: a one-pixel outline in the pen colour, filled with the brush.
  virtual void Rectangle(int X1, int Y1, int X2, int Y2) = 0;
  // The ellipse inscribed in the same rectangle, outlined with the pen and filled with the brush.
  virtual void Ellipse(int X1, int Y1, int X2, int Y2) = 0;
  // A polygon through the points in order, filled with the brush and outlined with the pen.
  virtual void Polygon(std::span<const TPoint> Points) = 0;
  virtual void MoveTo(int X, int Y) = 0;
  // A line in the pen colour from the pen position up to, not including, (X, Y), which becomes the pen position.
  virtual void LineTo(int X, int Y) = 0;
  // Text with its top-left corner at (X, Y), in the font colour, on a background of the brush colour.
  virtual void TextOut(int X, int Y, const std::string& Text) = 0;
};

}  // namespace quorvane
