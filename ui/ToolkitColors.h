// The window's own colours as toolkit colour values, and their on-screen shade. System colours get
// their shade from the display's one table, so the controls and the paint boxes agree on it.
#pragma once

#include <QColor>

#include "display/SystemColors.h"
#include "model/ModelState.h"

namespace quorvane {

inline constexpr TColor clSilver = 0x00C0C0C0;
inline constexpr TColor clYellow = 0x0000FFFF;
inline constexpr TColor clMedGray = 0x00A4A0A0;
inline constexpr TColor clScrollBar = 0xFF000000;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clHighlightText = 0xFF00000E;
inline constexpr TColor clInfoBk = 0xFF000018;

inline QColor ToolkitColor(TColor Color) { return QColor::fromRgb(RgbOf(Color)); }

}  // namespace quorvane
