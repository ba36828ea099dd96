// The run's display and settings seen from the command line: the settings are the flags, the log
// lines go to an output stream, and "Trace" is never ticked. When pictures are asked for, the map
// and chart painting goes to a painter on the runner's boxes; otherwise it is dropped.
#pragma once

#include <cstdio>

#include "BatchOptions.h"
#include "display/RunPainter.h"
#include "model/RunDisplay.h"

namespace quorvane {

class TBatchDisplay : public TRunDisplay {
 public:
  TBatchDisplay(const TBatchOptions& Options, std::FILE* Log, TRunPainter* Painter = nullptr)
      : Options(Options), Log(Log), Painter(Painter) {}

  int RoundsSetting() override { return Options.RoundsIndex; }
  int PopularityRule() override { return Options.PopularityRule; }
  bool TraceSwitch() override { return false; }
  void ShowRound(int) override {}
  void AddLogLine(const std::string& Line) override {
    std::fwrite(Line.data(), 1, Line.size(), Log);
    std::fputc('\n', Log);
  }
  void PaintCell(int Column, int Row) override {
    if (Painter) Painter->PaintCell(Column, Row);
  }
  void PaintParty(int Party) override {
    if (Painter) Painter->PaintParty(Party);
  }
  void PaintChartColumn(int RoundNo) override {
    if (Painter) Painter->PaintChartColumn(RoundNo);
  }

 private:
  const TBatchOptions& Options;
  std::FILE* Log;
  TRunPainter* Painter;
};

}  // namespace quorvane
