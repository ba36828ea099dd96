// Glyphs are drawn aliased, so every pixel is exactly one of the colours named here and the key
// colour survives untouched where nothing is drawn. The disabled image is derived from the
// enabled one, as a desktop derives it: every dark pixel becomes a dark grey one with a white
// one below and to the right of it; light pixels (white, yellow) drop out. The picture comes from
// a fixed seed, so it is the same on every machine.
#include "Artwork.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

#include "display/MapView.h"
#include "display/PaintingRunDisplay.h"
#include "model/Simulation.h"
#include "qtcanvas/QtCanvas.h"

namespace quorvane {

namespace {

constexpr int Side = 18;
constexpr int DarkGray = 160;  // pixels darker than this show in the disabled image

QImage BlankImage() {
  QImage Image(Side, Side, QImage::Format_RGB888);
  Image.fill(GlyphTransparent);
  return Image;
}

void Prepare(QPainter& Painter) { Painter.setRenderHint(QPainter::Antialiasing, false); }

QImage Embossed(const QImage& Enabled) {
  QImage Disabled = BlankImage();
  const auto Drawn = [&Enabled](int x, int y) {
    const QRgb Pixel = Enabled.pixel(x, y);
    return (Pixel & RGB_MASK) != (GlyphTransparent & RGB_MASK) && qGray(Pixel) < DarkGray;
  };
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x)
      if (Drawn(x, y) && x + 1 < Side && y + 1 < Side) Disabled.setPixel(x + 1, y + 1, qRgb(255, 255, 255));
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x)
      if (Drawn(x, y)) Disabled.setPixel(x, y, qRgb(128, 128, 128));
  return Disabled;
}

QImage SideBySide(const QImage& Enabled) {
  QImage Bitmap(2 * Side, Side, QImage::Format_RGB888);
  QPainter Painter(&Bitmap);
  Painter.drawImage(0, 0, Enabled);
  Painter.drawImage(Side, 0, Embossed(Enabled));
  return Bitmap;
}

}  // namespace

QImage StartGlyph() {
  QImage Image = BlankImage();
  {
    QPainter Painter(&Image);
    Prepare(Painter);
    const QPolygon Tick({QPoint(3, 9), QPoint(7, 13), QPoint(14, 4)});
    Painter.setPen(QPen(QColor(0, 100, 0), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    Painter.drawPolyline(Tick);
    Painter.setPen(QPen(QColor(0, 200, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    Painter.drawPolyline(Tick);
  }
  return SideBySide(Image);
}

QImage EndGlyph() {
  QImage Image = BlankImage();
  {
    QPainter Painter(&Image);
    Prepare(Painter);
    Painter.fillRect(QRect(2, 1, 9, 16), QColor(64, 64, 64));          // door frame
    Painter.fillRect(QRect(3, 2, 7, 14), QColor(255, 255, 255));       // the doorway's light
    Painter.fillRect(QRect(3, 2, 4, 14), QColor(160, 90, 30));         // the door, half open
    Painter.fillRect(QRect(5, 9, 1, 2), QColor(255, 220, 0));          // its handle
    Painter.fillRect(QRect(8, 8, 6, 3), QColor(220, 0, 0));            // the arrow's shaft
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(220, 0, 0));
    Painter.drawPolygon(QPolygon({QPoint(13, 5), QPoint(17, 9), QPoint(13, 13)}));  // its head
  }
  return SideBySide(Image);
}

QImage Picture() {
  TSimulation Simulation;
  TPopulationSettings Population;
  Population.Distribution = TDistribution::Bimodal;
  Population.PartyCount = 5;
  Simulation.NewPopulation(Population, 20240613u);
  QImage Map(BoxSizes[0], BoxSizes[1], QImage::Format_RGB32);
  QImage Chart(BoxSizes[2], BoxSizes[3], QImage::Format_RGB32);
  TQtCanvas MapCanvas(Map);
  TQtCanvas ChartCanvas(Chart);
  StrategyMap(MapCanvas, 2 * BoxSizes[0], 2 * BoxSizes[1]);
  DrawMap(MapCanvas, Simulation.State());
  TPaintingRunDisplay Painting(MapCanvas, ChartCanvas, Simulation.State());
  TRunSettings Run;
  Run.MaxRound = 50;
  Run.Trace = true;
  Simulation.Run(Run, Painting);
  return Map.scaled(1024, 1024, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace quorvane
