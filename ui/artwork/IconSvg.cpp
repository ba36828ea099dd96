// The SVG is written from the layout's numbers as text, not through a painter: the file then holds
// only rectangles, polylines and circles on the 256-unit grid, with no transforms, so it stays small,
// readable and the same on every machine. The map is clipped to the tile's rounded outline.
#include "IconSvg.h"

#include <QString>

#include "IconLayout.h"

namespace quorvane {

namespace {

using namespace icon;

// Writes the icon as SVG text from the layout's constants, back to front: the clipped cell map,
// the outline, the tracks, then the discs, so later shapes cover earlier ones. Numbers are written
// with up to six significant digits and no trailing zeros, so 256.0 becomes 256, and with a
// decimal point whatever the locale. Colours become #rrggbb, which carries no alpha.
QString Number(double Value) { return QString::number(Value, 'g', 6); }

QString Colour(const QColor& Color) { return Color.name(QColor::HexRgb); }

}  // namespace

QByteArray IconSvg() {
  // With the present layout the side is 256 - 2 * 16 = 224 units and a cell 224 / 8 = 28, so cell
  // edges fall on whole units.
  const double Side = Units - 2 * TileMargin;
  const double Cell = Side / MapCells;
  const double Inset = OutlineWidth / 2;
  QString Svg;
  Svg.append(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
  Svg.append(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"%1\" height=\"%1\" "
                            "viewBox=\"0 0 %1 %1\">\n")
                 .arg(Number(Units)));
  Svg.append(QStringLiteral("  <title>%1</title>\n").arg(QString::fromLatin1(AppId)));
  Svg.append(QStringLiteral("  <defs>\n    <clipPath id=\"tile\">\n"
                            "      <rect x=\"%1\" y=\"%1\" width=\"%2\" height=\"%2\" rx=\"%3\" ry=\"%3\"/>\n"
                            "    </clipPath>\n  </defs>\n")
                 .arg(Number(TileMargin), Number(Side), Number(TileRadius)));
  // Without crispEdges a renderer may smooth the edges of touching cells and let thin seams show.
  Svg.append(QStringLiteral("  <g clip-path=\"url(#tile)\" shape-rendering=\"crispEdges\">\n"));
  for (int Row = 0; Row < MapCells; ++Row)
    for (int Column = 0; Column < MapCells; ++Column)
      Svg.append(QStringLiteral("    <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%3\" fill=\"%4\"/>\n")
                     .arg(Number(TileMargin + Column * Cell), Number(TileMargin + Row * Cell), Number(Cell),
                          Colour(LevelShade(Levels[Row][Column]))));
  Svg.append(QStringLiteral("  </g>\n"));
  // A stroke straddles its path, so the rectangle moves in by half the width: it starts at 20 with
  // side 216 and radius 36, and the 8-unit stroke covers 16 to 24, ending on the tile's edge.
  Svg.append(QStringLiteral("  <rect x=\"%1\" y=\"%1\" width=\"%2\" height=\"%2\" rx=\"%3\" ry=\"%3\" fill=\"none\" "
                            "stroke=\"%4\" stroke-width=\"%5\"/>\n")
                 .arg(Number(TileMargin + Inset), Number(Side - 2 * Inset), Number(TileRadius - Inset),
                      Colour(OutlineShade()), Number(OutlineWidth)));
  for (const TTrack& Track : Tracks) {
    QString Points;
    for (const QPointF& Step : Track.Steps) {
      // The separator goes before each step but the first, giving 52,204 64,150 86,96 for the
      // first track.
      if (!Points.isEmpty()) Points.append(QLatin1Char(' '));
      Points.append(Number(Step.x())).append(QLatin1Char(',')).append(Number(Step.y()));
    }
    Svg.append(QStringLiteral("  <polyline points=\"%1\" fill=\"none\" stroke=\"%2\" stroke-width=\"%3\" "
                              "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n")
                   .arg(Points, Colour(PartyShade(Track.Party)), Number(TrackWidth)));
  }
  // A second loop, so that no track drawn later can cross over a disc.
  for (const TTrack& Track : Tracks)
    Svg.append(QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\" stroke=\"#000000\" "
                              "stroke-width=\"%5\"/>\n")
                   .arg(Number(Track.Steps.back().x()), Number(Track.Steps.back().y()), Number(DiscRadius),
                        Colour(PartyShade(Track.Party)), Number(DiscRimWidth)));
  Svg.append(QStringLiteral("</svg>\n"));
  return Svg.toUtf8();
}

}  // namespace quorvane
