// Rectangles are filled pixel-exactly with fillRect; ellipses, polygons and lines go through
// QPainter's aliased one-pixel pen, which covers the pixels to the right of and below each
// mathematical point. An ellipse is therefore given a rectangle one pixel smaller than its bounds,
// and a line's end pixel is put back as it was (Qt's flat cap drops the pixel at the right or lower
// end whichever way the line runs, so it cannot serve). Text gets its background filled
// over the whole text cell (advance width by ascent plus descent) before the glyphs are drawn
// without antialiasing.
#include "QtCanvas.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cstdint>

#include "SystemColors.h"
#include "TimesNewRoman.h"

namespace quorvane {

namespace {

inline constexpr int ScreenDpi = 96;
inline constexpr int PointsPerInch = 72;

// Covers every pixel its path passes through, both ends included.
QPen OnePixelPen(TColor Color) {
  QPen Pen(ToolkitColor(Color));
  Pen.setWidth(1);
  Pen.setCosmetic(true);
  Pen.setCapStyle(Qt::SquareCap);
  return Pen;
}

// A painter with every kind of antialiasing off.
void Prepare(QPainter& Painter) {
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.setRenderHint(QPainter::TextAntialiasing, false);
  Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

}  // namespace

int PixelsOfPoints(int Points) {
  return std::max(1, (Points * ScreenDpi + PointsPerInch / 2) / PointsPerInch);
}

void TQtCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  if (X2 <= X1 || Y2 <= Y1) return;
  QPainter Painter(&Image);
  Prepare(Painter);
  const QRect Whole(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1));
  Painter.fillRect(Whole, ToolkitColor(PenColor));
  if (int64_t{X2} - X1 > 2 && int64_t{Y2} - Y1 > 2)
    Painter.fillRect(Whole.adjusted(1, 1, -1, -1), ToolkitColor(BrushColor));
}

void TQtCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  if (X2 <= X1 || Y2 <= Y1) return;
  QPainter Painter(&Image);
  Prepare(Painter);
  Painter.setPen(OnePixelPen(PenColor));
  Painter.setBrush(ToolkitColor(BrushColor));
  Painter.drawEllipse(QRect(QPoint(X1, Y1), QPoint(X2 - 2, Y2 - 2)));
}

void TQtCanvas::Polygon(std::span<const TPoint> Points) {
  if (Points.empty()) return;
  QPolygon Shape;
  for (const TPoint& Point : Points) Shape << QPoint(Point.X, Point.Y);
  QPainter Painter(&Image);
  Prepare(Painter);
  Painter.setPen(OnePixelPen(PenColor));
  Painter.setBrush(ToolkitColor(BrushColor));
  Painter.drawPolygon(Shape);
}

void TQtCanvas::LineTo(int X, int Y) {
  // QPainter's one-pixel line covers both of its ends; the end pixel gets back what was there.
  const bool EndInside = Image.rect().contains(X, Y);
  const QRgb End = EndInside ? Image.pixel(X, Y) : 0;
  {
    QPainter Painter(&Image);
    Prepare(Painter);
    Painter.setPen(OnePixelPen(PenColor));
    Painter.drawLine(QPoint(PenPos.X, PenPos.Y), QPoint(X, Y));
  }
  if (EndInside) Image.setPixel(X, Y, End);
  PenPos = {X, Y};
}

void TQtCanvas::TextOut(int X, int Y, const std::string& Text) {
  InstallTimesNewRomanStandIn();
  QFont Font(QString::fromStdString(FontName));
  Font.setPixelSize(PixelsOfPoints(FontSize));
  Font.setBold((FontStyle & fsBold) != 0);
  Font.setItalic((FontStyle & fsItalic) != 0);
  Font.setUnderline((FontStyle & fsUnderline) != 0);
  Font.setStrikeOut((FontStyle & fsStrikeOut) != 0);
  Font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics Metrics(Font);
  const QString Line = QString::fromStdString(Text);

  QPainter Painter(&Image);
  Prepare(Painter);
  Painter.fillRect(QRect(X, Y, Metrics.horizontalAdvance(Line), Metrics.height()), ToolkitColor(BrushColor));
  Painter.setFont(Font);
  Painter.setPen(OnePixelPen(FontColor));
  Painter.drawText(QPoint(X, Y + Metrics.ascent()), Line);
}

}  // namespace quorvane
