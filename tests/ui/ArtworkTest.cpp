// The committed artwork is what the artwork code draws, in the form the window expects: two
// 18 x 18 images in a 24-bit bitmap with the dark olive key colour in its bottom-left pixel, and a
// square JPEG picture of 1024 x 1024.
#include <QFile>
#include <QImageReader>

#include <cmath>
#include <cstdlib>

#include "WindowFixture.h"
#include "ui/Glyph.h"
#include "ui/artwork/Artwork.h"

namespace quorvane::test {
namespace {

// Compares the artwork files under the resource folder with what the drawing functions produce
// now. The glyph bitmaps must match pixel for pixel, while the JPEG picture, being lossy, only has
// to come close on average. A further test splits a drawn glyph strip into its two images and
// checks which pixels become transparent.
QString Resource(const char* Name) { return QStringLiteral(QUORVANE_RESOURCES "/") + QString::fromLatin1(Name); }

// Reads the depth from the file's own header, because a loaded QImage may use another depth than
// the file. It is the little-endian 16-bit value at offset 28, so bytes 24 and 0 give 24; an
// unreadable, short or non-BMP file gives -1.
int BitsPerPixel(const QString& BmpFile) {
  QFile File(BmpFile);
  if (!File.open(QIODevice::ReadOnly)) return -1;
  const QByteArray Header = File.read(30);
  if (Header.size() < 30 || !Header.startsWith("BM")) return -1;
  return static_cast<unsigned char>(Header[28]) | (static_cast<unsigned char>(Header[29]) << 8);
}

struct TGlyphCase {
  const char* File;
  QImage (*Draw)();
};

TEST(Artwork, TheCommittedGlyphsAreWhatTheCodeDraws) {
  for (const TGlyphCase& Case : {TGlyphCase{"start-glyph.bmp", &StartGlyph}, TGlyphCase{"end-glyph.bmp", &EndGlyph}}) {
    SCOPED_TRACE(Case.File);
    const QString Path = Resource(Case.File);
    EXPECT_EQ(BitsPerPixel(Path), 24);
    const QImage Committed(Path);
    ASSERT_EQ(Committed.size(), QSize(36, 18));
    // QImage counts rows from the top, so row 17 is the bottom one; the mask leaves alpha out.
    EXPECT_EQ(Committed.pixel(0, 17) & RGB_MASK, GlyphTransparent & RGB_MASK);
    // Images in different formats don't compare equal, so the drawing takes the committed format
    // first.
    const QImage Drawn = Case.Draw().convertToFormat(Committed.format());
    EXPECT_EQ(Committed, Drawn) << "run scripts/make-artwork.sh after changing the artwork code";
  }
}

TEST(Artwork, GlyphImagesClearTheKeyColourAndKeepEverythingElse) {
  const QImage Bitmap = StartGlyph();
  for (int Index : {0, 1}) {
    const QImage Image = GlyphImage(Bitmap, Index);
    ASSERT_EQ(Image.size(), QSize(18, 18));
    int Drawn = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 18; ++x) {
        // Image 1 starts at column 18 of the strip.
        const QRgb Source = Bitmap.pixel(18 * Index + x, y);
        const bool Key = (Source & RGB_MASK) == (GlyphTransparent & RGB_MASK);
        EXPECT_EQ(qAlpha(Image.pixel(x, y)), Key ? 0 : 255);
        if (!Key) {
          EXPECT_EQ(Image.pixel(x, y) & RGB_MASK, Source & RGB_MASK);
          ++Drawn;
        }
      }
    // Without this, a strip holding nothing but the key colour would pass.
    EXPECT_GT(Drawn, 20) << Index;
  }
  EXPECT_NE(GlyphImage(Bitmap, 0), GlyphImage(Bitmap, 1));
}

TEST(Artwork, TheCommittedPictureIsASquareJpegOfTheDrawnPicture) {
  QImageReader Reader(Resource("picture.jpg"));
  EXPECT_EQ(Reader.format(), QByteArray("jpeg"));
  const QImage Committed = Reader.read().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Committed.size(), QSize(1024, 1024));
  const QImage Drawn = Picture().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(Drawn.size(), QSize(1024, 1024));
  double Difference = 0.0;
  for (int y = 0; y < 1024; y += 4)
    for (int x = 0; x < 1024; x += 4) {
      const QRgb A = Committed.pixel(x, y);
      const QRgb B = Drawn.pixel(x, y);
      Difference += std::abs(qRed(A) - qRed(B)) + std::abs(qGreen(A) - qGreen(B)) + std::abs(qBlue(A) - qBlue(B));
    }
  // Every fourth pixel each way gives 256 x 256 samples of three channels, so the mean difference
  // per channel must stay below 4 of 255.
  EXPECT_LT(Difference / (256.0 * 256.0 * 3.0), 4.0) << "run scripts/make-artwork.sh after changing the artwork code";
}

}  // namespace
}  // namespace quorvane::test
