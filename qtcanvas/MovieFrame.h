// One frame of a run's movie: the "Change of Votes" box and the map box side by side at their
// native sizes, exactly as TBoxPictures holds them (so the map part of a frame is, pixel for pixel,
// the --map-png picture at that moment, and the chart part the --chart-png one), and under the
// chart a caption naming the round. The caption is drawn without antialiasing, in black on white,
// so a frame has no colours beyond the boxes' own and two more: a GIF keeps them all exactly.
#pragma once

#include <QImage>
#include <QString>

#include "qtcanvas/BoxPictures.h"

namespace quorvane {

struct TMovieFrame {
  // Where the boxes and the caption are in the frame.
  static constexpr int ChartX = 0, ChartY = 0, ChartWidth = 300, ChartHeight = 200;
  static constexpr int MapX = 300, MapY = 0, MapWidth = 400, MapHeight = 400;
  static constexpr int CaptionX = 8, CaptionY = 208, CaptionHeight = 24;
  static constexpr int Width = MapX + MapWidth, Height = MapHeight;

  // "round 12", or "run 2 · round 12" when the movie shows several runs.
  static QString Caption(int Round, int Run = 0);

  // The frame of Boxes as they stand, with Caption, as 24-bit RGB (QImage::Format_RGB888). Needs
  // the process's GUI application for the caption's text.
  static QImage Compose(const TBoxPictures& Boxes, const QString& Caption);
  // The same on a frame made earlier, reusing its memory.
  static void ComposeInto(QImage& Frame, const TBoxPictures& Boxes, const QString& Caption);
};

}  // namespace quorvane
