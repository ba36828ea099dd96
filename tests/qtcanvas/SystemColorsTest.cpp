// RGB values come out as they are stored, and the shades of the map's density levels form a ramp
// that darkens level by level and never meets a party colour.
#include <gtest/gtest.h>

#include <cstdint>

#include "qtcanvas/SystemColors.h"

namespace quorvane::test {
namespace {

// Relative luminance in thousandths (Rec. 709 weights), enough to order the shades.
int Luminance(uint32_t Rgb) {
  const int Red = (Rgb >> 16) & 0xFF;
  const int Green = (Rgb >> 8) & 0xFF;
  const int Blue = Rgb & 0xFF;
  return 2126 * Red + 7152 * Green + 722 * Blue;
}

TEST(RgbOf, TurnsAToolkitRgbValueAroundIntoRrggbb) {
  const std::pair<TColor, uint32_t> Cases[] = {
      {0x00000000, 0x000000}, {0x00FFFFFF, 0xFFFFFF}, {0x000000FF, 0xFF0000}, {0x0000FF00, 0x00FF00},
      {0x00FF0000, 0x0000FF}, {0x00800000, 0x000080}, {0x00A4A0A0, 0xA0A0A4}, {0x00C0C0C0, 0xC0C0C0},
      {0x00123456, 0x563412}, {0x00800080, 0x800080}, {0x00008000, 0x008000}, {0x00FFFF00, 0x00FFFF},
  };
  for (const auto& [Color, Rgb] : Cases) EXPECT_EQ(RgbOf(Color), Rgb) << std::hex << Color;
}

TEST(RgbOf, GivesTheDensityLevelsARampFromWhiteThatDarkensLevelByLevel) {
  EXPECT_EQ(RgbOf(Colors[0]), 0xFFFFFFu);
  for (int Level = 1; Level <= 5; ++Level) {
    EXPECT_LT(Luminance(RgbOf(Colors[Level])), Luminance(RgbOf(Colors[Level - 1]))) << "level " << Level;
    for (int Party = 1; Party <= MaxParties; ++Party)
      EXPECT_NE(RgbOf(Colors[Level]), RgbOf(Colors[5 + Party])) << "level " << Level << ", party " << Party;
  }
}

TEST(RgbOf, GivesTheWindowsSystemColoursFixedShades) {
  EXPECT_EQ(RgbOf(clWindow), 0xFFFFFFu);    // the blanking of a reset: the same white as the map
  EXPECT_EQ(RgbOf(0xFF000008), 0x000000u);  // clWindowText
  EXPECT_EQ(RgbOf(0xFF00000E), 0xFFFFFFu);  // clHighlightText
  EXPECT_EQ(RgbOf(0xFF000018), 0xFFFFE1u);  // clInfoBk, pale yellow
  EXPECT_EQ(RgbOf(0xFF000000), 0xC8C8C8u);  // clScrollBar, light grey
  EXPECT_EQ(RgbOf(0xFF0000FF), 0x000000u);  // no such system colour
}

}  // namespace
}  // namespace quorvane::test
