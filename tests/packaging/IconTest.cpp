// The icons the package installs are what the artwork code draws, pixel for pixel, at every size
// the desktop's icon theme gets (the drawing is exact integer work in Qt's raster engine, the same
// on every instruction set); and the drawing is an icon: an opaque tile on a transparent surround.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include "ui/artwork/Icon.h"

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

TEST(Icon, IsAnOpaqueTileOnATransparentSurround) {
  for (const int Size : IconSizes) {
    SCOPED_TRACE(Size);
    const QImage Image = Icon(Size).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(Image.size(), QSize(Size, Size));
    for (const QPoint Corner : {QPoint(0, 0), QPoint(Size - 1, 0), QPoint(0, Size - 1), QPoint(Size - 1, Size - 1)})
      EXPECT_EQ(qAlpha(Image.pixel(Corner)), 0) << Corner.x() << "," << Corner.y();
    int Opaque = 0;
    for (int y = 0; y < Size; ++y)
      for (int x = 0; x < Size; ++x) Opaque += qAlpha(Image.pixel(x, y)) == 255;
    // The tile covers 224/256 of each side less its rounded corners.
    const double Covered = static_cast<double>(Opaque) / (Size * Size);
    EXPECT_GT(Covered, 0.70);
    EXPECT_LT(Covered, 0.77);
  }
}

}  // namespace
}  // namespace quorvane::test
