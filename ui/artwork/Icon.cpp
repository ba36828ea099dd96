// The icon is laid out on a 256-unit square (IconLayout.h) and scaled to the size asked for. The
// map's cells are snapped to whole pixels at every size and painted without smoothing, so no seams
// show between them, while the tile's rounded outline, the tracks and the discs are smoothed.
#include "Icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>

#include "IconLayout.h"

namespace quorvane {

namespace {

using namespace icon;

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
                       LevelShade(Levels[Row][Column]));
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
  Painter.setPen(QPen(OutlineShade(), OutlineWidth * Scale));
  const double Inset = OutlineWidth / 2 * Scale;
  Painter.drawRoundedRect(Tile.adjusted(Inset, Inset, -Inset, -Inset), TileRadius * Scale - Inset,
                          TileRadius * Scale - Inset);

  // Each party's track, then its disc with a black rim.
  Painter.scale(Scale, Scale);
  for (const TTrack& Track : Tracks) {
    Painter.setPen(QPen(PartyShade(Track.Party), TrackWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Painter.drawPolyline(Track.Steps.data(), static_cast<int>(Track.Steps.size()));
  }
  for (const TTrack& Track : Tracks) {
    Painter.setPen(QPen(Qt::black, DiscRimWidth));
    Painter.setBrush(PartyShade(Track.Party));
    Painter.drawEllipse(Track.Steps.back(), DiscRadius, DiscRadius);
  }
  return Image;
}

}  // namespace quorvane
