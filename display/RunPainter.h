// The painting a run asks for, on the map box and the chart box, from the model state as it stands
// at each call. The window and the headless runner both hand their run's PaintCell, PaintParty and
// PaintChartColumn to one of these, so the two paint exactly alike.
#pragma once

#include "Canvas.h"
#include "model/ModelState.h"

namespace quorvane {

class TRunPainter {
 public:
  TRunPainter(TCanvas& MapCanvas, TCanvas& ChartCanvas, const TModelState& State)
      : MapCanvas(MapCanvas), ChartCanvas(ChartCanvas), State(State) {}

  void PaintCell(int Column, int Row);
  void PaintParty(int Party);
  void PaintChartColumn(int RoundNo);

 private:
  TCanvas& MapCanvas;
  TCanvas& ChartCanvas;
  const TModelState& State;
};

}  // namespace quorvane
