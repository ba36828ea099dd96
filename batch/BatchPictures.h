// The runner's own three paint boxes, as images, for when pictures are asked for. They receive
// exactly the painting the window's boxes would: the reset's full paint, then every cell, disc and
// chart column of the runs. Qt's font and image code needs a QGuiApplication, so this object starts
// one on the offscreen platform (unless another platform is chosen in QT_QPA_PLATFORM) and must be
// the only one in the process.
#pragma once

#include <QGuiApplication>
#include <QImage>

#include <memory>
#include <string>
#include <vector>

#include "display/RunPainter.h"
#include "model/ModelState.h"
#include "ui/canvas/QtCanvas.h"

namespace quorvane {

class TBatchPictures {
 public:
  explicit TBatchPictures(const TModelState& State);

  // After the population is built: the boxes blanked, the map painted and both frames drawn.
  void PaintReset();
  TRunPainter& Painter() { return RunPainter; }

  const QImage& MapImage() const { return MapBox; }
  const QImage& ChartImage() const { return ProcessBox; }

  // Writes each picture whose file name is not empty; returns one error line per file not written.
  std::vector<std::string> Save(const std::string& MapFile, const std::string& ChartFile) const;

 private:
  std::unique_ptr<QGuiApplication> Application;
  const TModelState& State;
  QImage MapBox;
  QImage ProcessBox;
  QImage InfoBox;
  TQtCanvas MapCanvas;
  TQtCanvas ProcessCanvas;
  TQtCanvas InfoCanvas;
  TRunPainter RunPainter;
};

}  // namespace quorvane
