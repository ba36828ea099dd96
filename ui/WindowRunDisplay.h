// What a run reads from the window and shows on it. The settings come from their controls at the
// moment the run asks; the round counter and every move and chart column reach the screen as they
// are made, by repainting just the changed part, because the run holds the program's only thread
// and the event loop does not run until it ends.
#pragma once

#include "Form1Controls.h"
#include "display/RunPainter.h"
#include "model/RunDisplay.h"

namespace quorvane {

class TWindowRunDisplay : public TRunDisplay {
 public:
  TWindowRunDisplay(const TForm1Controls& Controls, const TModelState& State);

  int RoundsSetting() override;
  int PopularityRule() override;
  bool TraceSwitch() override;
  // The decimal separator of the user's locale.
  std::string DecimalSeparator() override;

  void ShowRound(int RoundNo) override;
  void AddLogLine(const std::string& Line) override;
  void PaintCell(int Column, int Row) override;
  void PaintParty(int Party) override;
  void PaintChartColumn(int RoundNo) override;

 private:
  const TForm1Controls& Controls;
  TRunPainter Painter;
};

}  // namespace quorvane
