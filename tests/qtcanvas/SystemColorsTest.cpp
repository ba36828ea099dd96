// RGB values come out as they are stored, and the shades of the map's density levels form a ramp
// that darkens level by level, never meets a party colour and leaves the dark party discs in sight
// on every level: contrast ratios of relative luminances, worked out from the table as the web's
// accessibility guidelines define them (sRGB channels made linear, Rec. 709 weights,
// (lighter + 0.05) / (darker + 0.05)).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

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

// Relative luminance of an sRGB colour 0xRRGGBB, 0 for black to 1 for white.
double RelativeLuminance(uint32_t Rgb) {
  const auto Linear = [](uint32_t Channel) {
    const double c = static_cast<double>(Channel) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * Linear((Rgb >> 16) & 0xFF) + 0.7152 * Linear((Rgb >> 8) & 0xFF) + 0.0722 * Linear(Rgb & 0xFF);
}

double ContrastRatio(uint32_t A, uint32_t B) {
  const double La = RelativeLuminance(A);
  const double Lb = RelativeLuminance(B);
  return (std::max(La, Lb) + 0.05) / (std::min(La, Lb) + 0.05);
}

TEST(ContrastRatio, HasTheKnownValuesOfTheGuidelines) {
  EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x000000), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(0x777777, 0x777777), 1.0, 1e-12);
  EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0x767676), 4.54, 0.005);  // the usual 4.5:1 grey on white
  EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0xFF0000), 4.00, 0.005);
  EXPECT_NEAR(RelativeLuminance(0x000080), 0.0156, 0.00005);
}

TEST(RgbOf, GivesTheDensityLevelsLuminanceStepsOfAtLeastOneTwentieth) {
  for (int Level = 1; Level <= 5; ++Level) {
    const double Step = RelativeLuminance(RgbOf(Colors[Level - 1])) - RelativeLuminance(RgbOf(Colors[Level]));
    EXPECT_GE(Step, 0.05) << "from level " << Level - 1 << " to level " << Level;
  }
}

struct TDarkDisc {
  const char* Name;
  int Party;
  uint32_t Rgb;
  double Least;
};

TEST(RgbOf, KeepsTheDarkPartyDiscsInSightOnEveryDensityLevel) {
  const TDarkDisc Discs[] = {{"purple", 4, 0x800080, 2.5},
                             {"maroon", 5, 0x800000, 3.0},
                             {"navy", 9, 0x000080, 3.0},
                             {"black", 10, 0x000000, 3.0}};
  for (const TDarkDisc& Disc : Discs) {
    ASSERT_EQ(RgbOf(Colors[5 + Disc.Party]), Disc.Rgb) << Disc.Name;
    for (int Level = 1; Level <= 5; ++Level) {
      const double Ratio = ContrastRatio(RgbOf(Colors[Level]), RgbOf(Colors[5 + Disc.Party]));
      EXPECT_GE(Ratio, Disc.Least) << Disc.Name << " disc on level " << Level;
      std::printf("level %d, %-6s disc: %.2f:1\n", Level, Disc.Name, Ratio);
    }
  }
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
