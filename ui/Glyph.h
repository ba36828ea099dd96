// A button glyph as the window stores it: one bitmap holding equal square images side by side, the
// first shown while the button is enabled and the second while it is disabled, with the colour of
// the bitmap's bottom-left pixel standing for "transparent" everywhere in it.
#pragma once

#include <QIcon>
#include <QImage>

namespace quorvane {

// The Index-th image of Bitmap (each as wide as the bitmap is high), its transparent colour cleared.
QImage GlyphImage(const QImage& Bitmap, int Index);

// The enabled and disabled images of a two-image glyph as one icon.
QIcon GlyphIcon(const QImage& Bitmap);

}  // namespace quorvane
