// The icon is laid out on a 256-unit square and scaled to the size asked for. The density map is
// a fixed table of levels, not a population, so that it reads well at 48 pixels; its cells are
// snapped to whole pixels at every size and painted without smoothing, so no seams show between
// them, while the tile's rounded outline, the tracks and the discs are smoothed. Colours come from
// the model's colour table, through the same shades the window shows.
#include "Icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>

#include <cmath>

#include "qtcanvas/SystemColors.h"
#include "model/ModelState.h"

namespace quorvane {

namespace {

constexpr double Units = 256.0;
constexpr double TileMargin = 16.0;
constexpr double TileRadius = 40.0;
constexpr int MapCells = 8;

// Density levels 0 .. 5 of the map's cells, row by row: two peaks, as in a bimodal population.
constexpr int Levels[MapCells][MapCells] = {
    {1, 2, 2, 2, 1, 0, 0, 0},
    {2, 3, 4, 3, 2, 1, 0, 0},
    {2, 4, 5, 4, 2, 1, 1, 0},
    {2, 3, 4, 3, 2, 2, 1, 1},
    {1, 2, 2, 2, 3, 3, 2, 1},
    {0, 1, 1, 2, 3, 5, 3, 2},
    {0, 0, 1, 1, 3, 4, 3, 2},
    {0, 0, 0, 1, 1, 2, 2, 1},
};

struct TTrack {
  int Party;                  // 1 .. 10, an index into the parties' colours
  std::array<QPointF, 3> Steps;  // in units; the disc stands on the last one
};

constexpr std::array<TTrack, 3> Tracks = {{
    {1, {QPointF(52, 204), QPointF(64, 150), QPointF(86, 96)}},
    {3, {QPointF(100, 216), QPointF(140, 200), QPointF(170, 168)}},
    {6, {QPointF(214, 156), QPointF(208, 118), QPointF(182, 80)}},
}};

QColor Shade(TColor Color) { return QColor::fromRgb(RgbOf(Color)); }

// The cell map at the icon's size, each cell an exact block of pixels.
QImage CellMap(int Size) {
  QImage Map(Size, Size, QImage::Format_ARGB32_Premultiplied);
  Map.fill(Qt::transparent);
  QPainter Painter(&Map);
  const double Scale = Size / Units;
  const double Origin = TileMargin * Scale;
  const double Cell = (Units - 2 * TileMargin) * Scale / MapCells;
  const auto Edge = [&](int Index) { return static_cast<int>(std::lround(Origin + Index * Cell)); };
  for (int Row = 0; Row < MapCells; ++Row)
    for (int Column = 0; Column < MapCells; ++Column)
      Painter.fillRect(QRect(QPoint(Edge(Column), Edge(Row)), QPoint(Edge(Column + 1) - 1, Edge(Row + 1) - 1)),
                       Shade(Colors[Levels[Row][Column]]));
  return Map;
}

}  // namespace

QImage Icon(int Size) {
  QImage Image(Size, Size, QImage::Format_ARGB32_Premultiplied);
  Image.fill(Qt::transparent);
  QPainter Painter(&Image);
  Painter.setRenderHint(QPainter::Antialiasing, true);

  // The tile, filled with the cell map; its outline in the darkest shade.
  const double Scale = Size / Units;
  const QRectF Tile(TileMargin * Scale, TileMargin * Scale, (Units - 2 * TileMargin) * Scale,
                    (Units - 2 * TileMargin) * Scale);
  Painter.setPen(Qt::NoPen);
  Painter.setBrush(QBrush(CellMap(Size)));
  Painter.drawRoundedRect(Tile, TileRadius * Scale, TileRadius * Scale);
  Painter.setBrush(Qt::NoBrush);
  Painter.setPen(QPen(Shade(Colors[5]), 8.0 * Scale));
  const double Inset = 4.0 * Scale;
  Painter.drawRoundedRect(Tile.adjusted(Inset, Inset, -Inset, -Inset), TileRadius * Scale - Inset,
                          TileRadius * Scale - Inset);

  // Each party's track, then its disc with a black rim.
  Painter.scale(Scale, Scale);
  for (const TTrack& Track : Tracks) {
    Painter.setPen(QPen(Shade(Colors[Track.Party + 5]), 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter.drawPolyline(Track.Steps.data(), static_cast<int>(Track.Steps.size()));
  }
  for (const TTrack& Track : Tracks) {
    Painter.setPen(QPen(Qt::black, 6.0));
    Painter.setBrush(Shade(Colors[Track.Party + 5]));
    Painter.drawEllipse(Track.Steps.back(), 22.0, 22.0);
  }
  return Image;
}

}  // namespace quorvane
