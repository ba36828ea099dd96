// The rectangles are generous by one pixel wherever the inner canvas rasterises a pen (ellipses,
// polygons, lines), since a pixel more costs nothing and a pixel less would leave a stale edge on
// screen. A text's extent depends on its font, so a text marks everything right of and below its
// corner; the box clips that to itself.
#include "TrackingCanvas.h"

#include <algorithm>

namespace quorvane {

namespace {

constexpr int Far = 1 << 20;  // farther than any box reaches

QRect Between(int X1, int Y1, int X2, int Y2) {
  return QRect(QPoint(std::min(X1, X2), std::min(Y1, Y2)), QPoint(std::max(X1, X2), std::max(Y1, Y2)));
}

}  // namespace

QRect TTrackingCanvas::TakeChanged() {
  const QRect Area = Changed;
  Changed = QRect();
  return Area;
}

void TTrackingCanvas::Touch(const QRect& Area) { Changed = Changed.united(Area); }

void TTrackingCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Inner.Rectangle(X1, Y1, X2, Y2);
  if (X2 > X1 && Y2 > Y1) Touch(QRect(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1)));
}

void TTrackingCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Inner.Ellipse(X1, Y1, X2, Y2);
  if (X2 > X1 && Y2 > Y1) Touch(QRect(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1)).adjusted(-1, -1, 1, 1));
}

void TTrackingCanvas::Polygon(std::span<const TPoint> Points) {
  Inner.Polygon(Points);
  if (Points.empty()) return;
  QRect Area = Between(Points.front().X, Points.front().Y, Points.front().X, Points.front().Y);
  for (const TPoint& Point : Points) Area = Area.united(Between(Point.X, Point.Y, Point.X, Point.Y));
  Touch(Area.adjusted(-1, -1, 1, 1));
}

void TTrackingCanvas::MoveTo(int X, int Y) {
  Inner.MoveTo(X, Y);
  PenPos = {X, Y};
}

void TTrackingCanvas::LineTo(int X, int Y) {
  Inner.LineTo(X, Y);
  Touch(Between(PenPos.X, PenPos.Y, X, Y).adjusted(-1, -1, 1, 1));
  PenPos = {X, Y};
}

void TTrackingCanvas::TextOut(int X, int Y, const std::string& Text) {
  Inner.TextOut(X, Y, Text);
  Touch(QRect(X, Y, Far, Far));
}

}  // namespace quorvane
