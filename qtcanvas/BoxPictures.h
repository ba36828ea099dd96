// The window's three paint boxes as images, for front ends without a window (the runner, the
// Python package). They receive exactly the painting the window's boxes would: the reset's full
// paint, then every cell, disc and chart column of the runs. Each owner paints on its own images;
// drawing text needs a GUI application, which the owner starts once for its process.
#pragma once

#include <QImage>

#include <string>
#include <vector>

#include "display/RunPainter.h"
#include "model/ModelState.h"
#include "qtcanvas/QtCanvas.h"

namespace quorvane {

class TBoxPictures {
 public:
  explicit TBoxPictures(const TModelState& State);

  // After the population is built: the boxes blanked, the map painted and both frames drawn.
  void Reset();
  TRunPainter& Painter() { return RunPainter; }
  // Writes each picture whose path is not empty; one error line per picture not written.
  std::vector<std::string> Save(const std::string& MapFile, const std::string& ChartFile);

  // The map box and the "Change of Votes" box as they stand.
  const QImage& Map() const { return MapBox; }
  const QImage& Chart() const { return ProcessBox; }

 private:
  const TModelState& State;
  QImage MapBox;
  QImage ProcessBox;
  QImage InfoBox;
  TQtCanvas MapCanvas;
  TQtCanvas ProcessCanvas;
  TQtCanvas InfoCanvas;
  TRunPainter RunPainter;  // the run's cells and discs on the map box, its chart columns on ProcessBox
};

}  // namespace quorvane
