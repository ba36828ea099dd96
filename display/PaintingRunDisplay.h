// A run's listener that paints and does nothing else: the round number and the log lines are
// dropped, and every cell, disc and chart column goes to a TRunPainter. The window's artwork and the
// tests that paint a run on plain images run through this one class; their settings go to the run.
#pragma once

#include "RunPainter.h"
#include "model/RunListener.h"

namespace quorvane {

class TPaintingRunDisplay : public TRunListener {
 public:
  TPaintingRunDisplay(TCanvas& MapCanvas, TCanvas& ChartCanvas, const TModelState& State)
      : Painter(MapCanvas, ChartCanvas, State) {}

  void CellRepainted(int Column, int Row) override { Painter.PaintCell(Column, Row); }
  void PartyDisc(int Party) override { Painter.PaintParty(Party); }
  void ChartColumn(int RoundNo) override { Painter.PaintChartColumn(RoundNo); }

 private:
  TRunPainter Painter;
};

}  // namespace quorvane
