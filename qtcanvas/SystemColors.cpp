// The system colours' shades in one table, indexed by the system colour's number (the low byte of
// $FF0000nn). Density levels 1 .. 5 of the map use system colours 3, 2, 13, 26 and 1; their shades
// form one blue ramp from light to dark, so that the density reads at a glance next to the white of
// level 0, and none of them equals a party colour. The ramp stops at a medium blue: its lightness
// falls in even steps (CIE L* 90, 82, 74, 66, 58), and even its darkest level keeps the dark party
// discs (navy, maroon and black at 3:1 or more, purple at 2.5:1 or more, as the contrast ratio of
// relative luminances is counted) in sight; the light discs show by their hue instead. The
// remaining shades follow the classic grey desktop scheme the window was laid out under.
#include "SystemColors.h"

#include <array>

namespace quorvane {

namespace {

inline constexpr TColor SystemColorFlag = 0xFF000000;

constexpr std::array<uint32_t, 31> SystemShades = {
    0xC8C8C8,  // 0  clScrollBar
    0x1F94CE,  // 1  clBackground         map level 5, darkest
    0xAFD0EC,  // 2  clActiveCaption      map level 2
    0xD3E5F5,  // 3  clInactiveCaption    map level 1, lightest
    0xF0F0F0,  // 4  clMenu
    0xFFFFFF,  // 5  clWindow
    0x646464,  // 6  clWindowFrame
    0x000000,  // 7  clMenuText
    0x000000,  // 8  clWindowText
    0x000000,  // 9  clCaptionText
    0xB4B4B4,  // 10 clActiveBorder
    0xF4F7FC,  // 11 clInactiveBorder
    0xABABAB,  // 12 clAppWorkSpace
    0x89BCE3,  // 13 clHighlight          map level 3
    0xFFFFFF,  // 14 clHighlightText
    0xF0F0F0,  // 15 clBtnFace
    0xA0A0A0,  // 16 clBtnShadow
    0x6D6D6D,  // 17 clGrayText
    0x000000,  // 18 clBtnText
    0x434E54,  // 19 clInactiveCaptionText
    0xFFFFFF,  // 20 clBtnHighlight
    0x696969,  // 21 cl3DDkShadow
    0xE3E3E3,  // 22 cl3DLight
    0x000000,  // 23 clInfoText
    0xFFFFE1,  // 24 clInfoBk
    0x000000,  // 25 (unused by the toolkit)
    0x5FA8D9,  // 26 clHotLight           map level 4
    0xB9D1EA,  // 27 clGradientActiveCaption
    0xD7E4F2,  // 28 clGradientInactiveCaption
    0x3399FF,  // 29 clMenuHighlight
    0xF0F0F0,  // 30 clMenuBar
};

}  // namespace

uint32_t RgbOf(TColor Color) {
  if ((Color & 0xFF000000) == SystemColorFlag) {
    const uint32_t Index = Color & 0x00FFFFFF;
    return Index < SystemShades.size() ? SystemShades[Index] : 0x000000;
  }
  const uint32_t Red = Color & 0xFF;
  const uint32_t Green = (Color >> 8) & 0xFF;
  const uint32_t Blue = (Color >> 16) & 0xFF;
  return (Red << 16) | (Green << 8) | Blue;
}

}  // namespace quorvane
