// The icon's design in one place, on a 256-unit square, so that the pictures drawn at each pixel
// size (Icon.cpp) and the scalable one (IconSvg.cpp) show the same tile, map, tracks and discs.
// The density map is a fixed table of levels, not a population, so that it reads well at 16 pixels.
#pragma once

#include <QColor>
#include <QPointF>

#include <array>

#include "model/ModelState.h"
#include "qtcanvas/SystemColors.h"

namespace quorvane::icon {

inline constexpr const char* AppId = "io.github.quorvane.Quorvane";

inline constexpr double Units = 256.0;
inline constexpr double TileMargin = 16.0;
inline constexpr double TileRadius = 40.0;
inline constexpr double OutlineWidth = 8.0;
inline constexpr double TrackWidth = 10.0;
inline constexpr double DiscRadius = 22.0;
inline constexpr double DiscRimWidth = 6.0;
inline constexpr int MapCells = 8;

// Density levels 0 .. 5 of the map's cells, row by row: two peaks, as in a bimodal population.
inline constexpr int Levels[MapCells][MapCells] = {
    {1, 2, 2, 2, 1, 0, 0, 0},
    {2, 3, 4, 3, 2, 1, 0, 0},
    {2, 4, 5, 4, 2, 1, 1, 0},
    {2, 3, 4, 3, 2, 2, 1, 1},
    {1, 2, 2, 2, 3, 3, 2, 1},
    {0, 1, 1, 2, 3, 5, 3, 2},
    {0, 0, 1, 1, 3, 4, 3, 2},
    {0, 0, 0, 1, 1, 2, 2, 1},
};

struct TTrack {
  int Party;                     // 1 .. 10, an index into the parties' colours
  std::array<QPointF, 3> Steps;  // in units; the disc stands on the last one
};

inline constexpr std::array<TTrack, 3> Tracks = {{
    {1, {QPointF(52, 204), QPointF(64, 150), QPointF(86, 96)}},
    {3, {QPointF(100, 216), QPointF(140, 200), QPointF(170, 168)}},
    {6, {QPointF(214, 156), QPointF(208, 118), QPointF(182, 80)}},
}};

// Colours from the model's colour table, through the same shades the window shows.
inline QColor Shade(TColor Color) { return QColor::fromRgb(RgbOf(Color)); }
inline QColor LevelShade(int Level) { return Shade(Colors[Level]); }
inline QColor PartyShade(int Party) { return Shade(Colors[Party + 5]); }
inline QColor OutlineShade() { return Shade(Colors[5]); }

}  // namespace quorvane::icon
