// The program's icon for the desktop's menus, drawn by code like the rest of the artwork so that
// it can be made again at any size. scripts/make-artwork.sh writes the sizes the package installs
// into packaging/icons/; a test checks that the committed files are what this code draws. The
// small sizes are drawn from the same design, not scaled down from a large picture, so that
// every size is sharp; the window uses them for its own icon when the theme has none.
#pragma once

#include <QImage>

#include <array>

namespace quorvane {

// The sizes, in pixels, that the package installs into the desktop's icon theme.
inline constexpr std::array<int, 7> IconSizes = {16, 24, 32, 48, 64, 128, 256};

// A square Size x Size picture with a transparent surround: a rounded tile showing a small density
// map in the map's own shades, with three party discs and their tracks, in the parties' colours.
QImage Icon(int Size);

}  // namespace quorvane
