// The window's artwork, drawn by code so that it can be made again at will: the two button glyphs
// and the decorative picture. scripts/make-artwork.sh writes them into ui/resources/, from where
// they are compiled into the program; a test checks that the committed files are what this code
// draws.
#pragma once

#include <QImage>

namespace quorvane {

// The colour that a glyph bitmap's bottom-left pixel carries: transparent.
inline constexpr QRgb GlyphTransparent = qRgb(127, 127, 0);

// 36 x 18 bitmaps of two 18 x 18 images: enabled on the left, grey embossed disabled on the right.
QImage StartGlyph();  // a green check mark
QImage EndGlyph();    // an open door with a red arrow leaving through it

// 1024 x 1024: a bimodal population with five parties after a 50-round run with "Trace" ticked,
// painted by the program's own map view and enlarged.
QImage Picture();

}  // namespace quorvane
