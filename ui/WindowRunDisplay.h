// What a run shows on the window: the round counter, the log and the painting. The window reads
// its settings from its controls before the run starts, so nothing here answers questions. Every
// move and chart column reaches the screen as it is made, by repainting just the changed part,
// because the run holds the program's only thread and the event loop does not run until it ends.
#pragma once

#include "Form1Controls.h"
#include "display/RunPainter.h"
#include "model/RunListener.h"

namespace quorvane {

class TWindowRunDisplay : public TRunListener {
 public:
  TWindowRunDisplay(const TForm1Controls& Controls, const TModelState& State);

  void RoundStarted(int RoundNo) override;
  void LogLine(const std::string& Line) override;
  void CellRepainted(int Column, int Row) override;
  void PartyDisc(int Party) override;
  void ChartColumn(int RoundNo) override;

 private:
  const TForm1Controls& Controls;
  TRunPainter Painter;
};

}  // namespace quorvane
