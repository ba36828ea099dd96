// Small helpers for reading pictures in the Qt tests: a pixel as 0xRRGGBB, the colour of a toolkit
// value, and a box filled with a colour that no drawing of ours uses.
#pragma once

#include <QImage>

#include <cstdint>
#include <set>

#include "qtcanvas/SystemColors.h"

namespace quorvane::test {

inline constexpr uint32_t Untouched = 0x5A3C1E;  // not a colour of the map, the frames or the chart

inline uint32_t At(const QImage& Image, int X, int Y) { return Image.pixel(X, Y) & 0xFFFFFF; }

inline QImage FilledBox(int Width, int Height, uint32_t Rgb = Untouched) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  Image.fill(QColor::fromRgb(Rgb));
  return Image;
}

inline std::set<uint32_t> ColoursIn(const QImage& Image, int X1, int Y1, int X2, int Y2) {
  std::set<uint32_t> Found;
  for (int Y = Y1; Y < Y2; ++Y)
    for (int X = X1; X < X2; ++X) Found.insert(At(Image, X, Y));
  return Found;
}

}  // namespace quorvane::test
