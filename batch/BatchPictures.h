// The runner's own three paint boxes, as images, for when pictures are asked for. They receive
// exactly the painting the window's boxes would: the reset's full paint, then every cell, disc and
// chart column of the runs. Each sweep worker owns one; they need the GUI application that
// MakeRunPicturesFactory starts once for the whole process.
#pragma once

#include <QImage>

#include <string>
#include <vector>

#include "RunPictures.h"
#include "display/RunPainter.h"
#include "model/ModelState.h"
#include "qtcanvas/QtCanvas.h"

namespace quorvane {

class TBatchPictures : public TRunPictures {
 public:
  explicit TBatchPictures(const TModelState& State);

  // After the population is built: the boxes blanked, the map painted and both frames drawn.
  void Reset() override;
  TRunPainter& Painter() override { return RunPainter; }
  std::vector<std::string> Save(const std::string& MapFile, const std::string& ChartFile) override;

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
