// The runner's own three paint boxes, as images, for when pictures are asked for. They receive
// exactly the painting the window's boxes would: the reset's full paint, then every cell, disc and
// chart column of the runs. Each sweep worker owns one; they need the GUI application that
// MakeRunPicturesFactory starts once for the whole process.
#pragma once

#include <QImage>

#include <string>
#include <vector>

#include "RunPictures.h"
#include "display/PaintingRunDisplay.h"
#include "model/ModelState.h"
#include "ui/canvas/QtCanvas.h"

namespace quorvane {

class TBatchPictures : public TRunPictures {
 public:
  explicit TBatchPictures(const TModelState& State);

  // After the population is built: the boxes blanked, the map painted and both frames drawn.
  void Reset() override;
  TRunDisplay& Painter() override { return Display; }
  std::vector<std::string> Save(const std::string& MapFile, const std::string& ChartFile) override;

  const QImage& MapImage() const { return MapBox; }
  const QImage& ChartImage() const { return ProcessBox; }

 private:
 private:
  const TModelState& State;
  QImage MapBox;
  QImage ProcessBox;
  QImage InfoBox;
  TQtCanvas MapCanvas;
  TQtCanvas ProcessCanvas;
  TQtCanvas InfoCanvas;
  TPaintingRunDisplay Display;  // the run's painting goes to the boxes; its settings do not matter
};

}  // namespace quorvane
