// A run's listener that hands every cell, disc and chart column to a TRunPainter someone else owns:
// for repeating a population's history onto pictures (a saved population's, or the Python
// package's picture model), where the painter belongs to the pictures and outlives the listener.
#pragma once

#include "RunPainter.h"
#include "model/RunListener.h"

namespace quorvane {

class TPainterListener : public TRunListener {
 public:
  explicit TPainterListener(TRunPainter& Painter) : Painter(Painter) {}

  void CellRepainted(int Column, int Row) override { Painter.PaintCell(Column, Row); }
  void PartyDisc(int Party) override { Painter.PaintParty(Party); }
  void ChartColumn(int RoundNo) override { Painter.PaintChartColumn(RoundNo); }

 private:
  TRunPainter& Painter;
};

}  // namespace quorvane
