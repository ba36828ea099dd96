// The icons the package installs are what the artwork code draws, pixel for pixel, at every size
// the desktop's icon theme gets (the drawing is exact integer work in Qt's raster engine, the same
// on every instruction set); the scalable icon is what its code writes, and well-formed SVG that
// shows the same design; and the drawing is an icon: an opaque tile on a transparent surround.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>
#include <QXmlStreamReader>

#include <map>
#include <numbers>

#include "ui/artwork/Icon.h"
#include "ui/artwork/IconSvg.h"

namespace quorvane::test {
namespace {

QString Committed(int Size) {
  return QStringLiteral(QUORVANE_ICONS "/%1x%1/io.github.quorvane.Quorvane.png").arg(Size);
}

TEST(Icon, TheCommittedIconsAreWhatTheCodeDraws) {
  for (const int Size : IconSizes) {
    SCOPED_TRACE(Size);
    const QImage File(Committed(Size));
    ASSERT_FALSE(File.isNull()) << qPrintable(Committed(Size));
    EXPECT_EQ(File.size(), QSize(Size, Size));
    EXPECT_TRUE(File.hasAlphaChannel());
    const QImage Drawn = Icon(Size).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(File.convertToFormat(QImage::Format_ARGB32), Drawn)
        << "run scripts/make-artwork.sh after changing the icon's drawing code";
  }
}

TEST(Icon, TheCommittedSvgIsWhatTheCodeWrites) {
  QFile File(QStringLiteral(QUORVANE_ICONS "/scalable/io.github.quorvane.Quorvane.svg"));
  ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << qPrintable(File.fileName());
  EXPECT_EQ(File.readAll(), IconSvg()) << "run scripts/make-artwork.sh after changing the icon's drawing code";
}

// The SVG parses, is sized 256 x 256, and holds the design's parts: the 8 x 8 map clipped to the
// tile, the outline, three tracks and three discs; and each disc has the colour the pixel icon
// shows at its centre.
TEST(Icon, TheSvgIsWellFormedAndShowsTheSameDesign) {
  QXmlStreamReader Reader(IconSvg());
  std::map<QString, int> Elements;
  std::vector<std::pair<QPoint, QString>> Discs;
  bool RootChecked = false;
  while (!Reader.atEnd()) {
    if (Reader.readNext() != QXmlStreamReader::StartElement) continue;
    const QString Name = Reader.name().toString();
    const QXmlStreamAttributes Attributes = Reader.attributes();
    if (!RootChecked) {
      EXPECT_EQ(Name, QStringLiteral("svg"));
      EXPECT_EQ(Reader.namespaceUri().toString(), QStringLiteral("http://www.w3.org/2000/svg"));
      EXPECT_EQ(Attributes.value(QStringLiteral("viewBox")).toString(), QStringLiteral("0 0 256 256"));
      RootChecked = true;
    }
    ++Elements[Name];
    if (Name == QStringLiteral("circle"))
      Discs.emplace_back(QPoint(Attributes.value(QStringLiteral("cx")).toInt(), Attributes.value(QStringLiteral("cy")).toInt()),
                         Attributes.value(QStringLiteral("fill")).toString());
  }
  ASSERT_FALSE(Reader.hasError()) << qPrintable(Reader.errorString());
  EXPECT_EQ(Elements[QStringLiteral("rect")], 1 + 64 + 1);  // the clip, the map's cells, the outline
  EXPECT_EQ(Elements[QStringLiteral("clipPath")], 1);
  EXPECT_EQ(Elements[QStringLiteral("polyline")], 3);
  ASSERT_EQ(Discs.size(), 3u);
  const QImage Pixels = Icon(256).convertToFormat(QImage::Format_ARGB32);
  for (const auto& [Centre, Fill] : Discs)
    EXPECT_EQ(QColor(Pixels.pixel(Centre)).name(), Fill) << Centre.x() << "," << Centre.y();
}

TEST(Icon, IsAnOpaqueTileOnATransparentSurround) {
  for (const int Size : IconSizes) {
    SCOPED_TRACE(Size);
    const QImage Image = Icon(Size).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(Image.size(), QSize(Size, Size));
    for (const QPoint Corner : {QPoint(0, 0), QPoint(Size - 1, 0), QPoint(0, Size - 1), QPoint(Size - 1, Size - 1)})
      EXPECT_EQ(qAlpha(Image.pixel(Corner)), 0) << Corner.x() << "," << Corner.y();
    int Opaque = 0;
    int Touched = 0;
    for (int y = 0; y < Size; ++y)
      for (int x = 0; x < Size; ++x) {
        Opaque += qAlpha(Image.pixel(x, y)) == 255;
        Touched += qAlpha(Image.pixel(x, y)) > 0;
      }
    // The tile covers 224/256 of each side less its rounded corners; the smoothed pixels along its
    // outline, at most one pixel wide, are partly transparent, which at 16 pixels is a fifth of it.
    const double Side = Size * 224.0 / 256.0;
    const double Radius = Size * 40.0 / 256.0;
    const double Area = Side * Side - (4.0 - std::numbers::pi) * Radius * Radius;
    const double Outline = 4.0 * Side - (8.0 - 2.0 * std::numbers::pi) * Radius;
    EXPECT_GE(Opaque, Area - Outline);
    EXPECT_LE(Opaque, Area);
    EXPECT_GE(Touched, Area);
    EXPECT_LE(Touched, Area + Outline);
  }
}

}  // namespace
}  // namespace quorvane::test
