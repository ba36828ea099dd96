// The canvas on a QImage, with the toolkit's pixel rules rather than Qt's own: right and bottom
// bounds exclusive, a line's end point left out, text on a background of the brush colour, and no
// antialiasing anywhere, so that every pixel is exactly one of the colours asked for. The image
// itself clips everything to the box. Each call paints at once; nothing is kept but the colours,
// the font and the pen position.
#pragma once

#include <QImage>

#include <span>
#include <string>

#include "TimesNewRoman.h"
#include "display/Canvas.h"

namespace quorvane {

// Pixel height of a font size in points at 96 dots per inch, rounded to the nearest pixel.
int PixelsOfPoints(int Points);

class TQtCanvas : public TCanvas {
 public:
  explicit TQtCanvas(QImage& Image) : Image(Image) {}

  void SetPenColor(TColor Color) override { PenColor = Color; }
  void SetBrushColor(TColor Color) override { BrushColor = Color; }
  void SetFontName(const std::string& Name) override { FontName = Name; }
  void SetFontStyle(unsigned Style) override { FontStyle = Style; }
  void SetFontColor(TColor Color) override { FontColor = Color; }
  void SetFontSize(int Points) override { FontSize = Points; }

  void Rectangle(int X1, int Y1, int X2, int Y2) override;
  void Ellipse(int X1, int Y1, int X2, int Y2) override;
  void Polygon(std::span<const TPoint> Points) override;
  void MoveTo(int X, int Y) override { PenPos = {X, Y}; }
  void LineTo(int X, int Y) override;
  void TextOut(int X, int Y, const std::string& Text) override;

 private:
  QImage& Image;
  // The defaults of a paint box's canvas: black pen, white brush, the boxes' font.
  TColor PenColor = clBlack;
  TColor BrushColor = clWhite;
  std::string FontName = TimesNewRoman.toStdString();
  unsigned FontStyle = fsRegular;
  TColor FontColor = clBlack;
  int FontSize = 9;
  TPoint PenPos;
};

}  // namespace quorvane
