// The transparent colour is taken from the whole bitmap's bottom-left pixel, not from each image's
// own corner, so both images share one key colour.
#include "Glyph.h"

#include <QPixmap>

namespace quorvane {

QImage GlyphImage(const QImage& Bitmap, int Index) {
  const int Side = Bitmap.height();
  if (Side <= 0) return {};
  const QRgb Transparent = Bitmap.pixel(0, Side - 1) & RGB_MASK;
  QImage Image = Bitmap.copy(Index * Side, 0, Side, Side).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < Image.height(); ++y) {
    auto* Line = reinterpret_cast<QRgb*>(Image.scanLine(y));
    for (int x = 0; x < Image.width(); ++x)
      if ((Line[x] & RGB_MASK) == Transparent) Line[x] = qRgba(0, 0, 0, 0);
  }
  return Image;
}

QIcon GlyphIcon(const QImage& Bitmap) {
  QIcon Icon;
  Icon.addPixmap(QPixmap::fromImage(GlyphImage(Bitmap, 0)), QIcon::Normal);
  Icon.addPixmap(QPixmap::fromImage(GlyphImage(Bitmap, 1)), QIcon::Disabled);
  return Icon;
}

}  // namespace quorvane
