// Toolkit colour values turned into the RGB the screen shows. An RGB value $00BBGGRR is that colour;
// a system colour $FF0000nn has no desktop colour scheme to ask on our platform, so its shade comes
// from one fixed table here, which the map, the frames and the window all read.
#pragma once

#include <QColor>

#include <cstdint>

#include "model/ModelState.h"

namespace quorvane {

// 0xRRGGBB of a toolkit colour value. A system colour outside the table shows black.
uint32_t RgbOf(TColor Color);

// The same shade as a QColor, for the canvas's pens and brushes and the controls' palettes.
inline QColor ToolkitColor(TColor Color) { return QColor::fromRgb(RgbOf(Color)); }

}  // namespace quorvane
