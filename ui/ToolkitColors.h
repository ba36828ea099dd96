// The window's own colours as toolkit colour values. Their on-screen shade is the Qt rendering
// library's ToolkitColor, the one the paint boxes' canvases use, so the controls and the boxes agree.
#pragma once

#include "model/ModelState.h"
#include "qtcanvas/SystemColors.h"

namespace quorvane {

inline constexpr TColor clSilver = 0x00C0C0C0;
inline constexpr TColor clYellow = 0x0000FFFF;
inline constexpr TColor clMedGray = 0x00A4A0A0;
inline constexpr TColor clScrollBar = 0xFF000000;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clHighlightText = 0xFF00000E;
inline constexpr TColor clInfoBk = 0xFF000018;

}  // namespace quorvane
