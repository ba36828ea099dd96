// A canvas that passes every call on to another canvas and remembers the bounding rectangle of all
// it has drawn since it was last asked. The paint boxes use it to bring exactly the changed part of
// their picture to the screen, so no box needs to know what the display drew or where.
#pragma once

#include <QRect>

#include "display/Canvas.h"

namespace quorvane {

class TTrackingCanvas : public TCanvas {
 public:
  explicit TTrackingCanvas(TCanvas& Inner) : Inner(Inner) {}

  // The area drawn on since the last call, then forgets it. Empty when nothing was drawn.
  QRect TakeChanged();

  void SetPenColor(TColor Color) override { Inner.SetPenColor(Color); }
  void SetBrushColor(TColor Color) override { Inner.SetBrushColor(Color); }
  void SetFontName(const std::string& Name) override { Inner.SetFontName(Name); }
  void SetFontStyle(unsigned Style) override { Inner.SetFontStyle(Style); }
  void SetFontColor(TColor Color) override { Inner.SetFontColor(Color); }
  void SetFontSize(int Points) override { Inner.SetFontSize(Points); }

  void Rectangle(int X1, int Y1, int X2, int Y2) override;
  void Ellipse(int X1, int Y1, int X2, int Y2) override;
  void Polygon(std::span<const TPoint> Points) override;
  void MoveTo(int X, int Y) override;
  void LineTo(int X, int Y) override;
  void TextOut(int X, int Y, const std::string& Text) override;

 private:
  void Touch(const QRect& Area);

  TCanvas& Inner;
  TPoint PenPos;
  QRect Changed;
};

}  // namespace quorvane
