// The program's icon as SVG text, for the desktop's scalable icon theme folder: the same design
// as the pixel icons (IconLayout.h), written out as plain SVG 1.1 shapes so that every renderer
// draws it alike. scripts/make-artwork.sh writes it beside the pixel sizes; a test checks that the
// committed file is what this code writes.
#pragma once

#include <QByteArray>

namespace quorvane {

// The whole file, UTF-8, ending in a newline.
QByteArray IconSvg();

}  // namespace quorvane
