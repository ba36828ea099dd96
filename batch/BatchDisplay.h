// The run's display and settings seen from the command line: the settings are the flags, the log
// lines go to an output stream, and "Trace" is never ticked.
#pragma once

#include <cstdio>

#include "BatchOptions.h"
#include "model/RunDisplay.h"

namespace quorvane {

class TBatchDisplay : public TRunDisplay {
 public:
  TBatchDisplay(const TBatchOptions& Options, std::FILE* Log) : Options(Options), Log(Log) {}

  int RoundsSetting() override { return Options.RoundsIndex; }
  int PopularityRule() override { return Options.PopularityRule; }
  bool TraceSwitch() override { return false; }
  void ShowRound(int) override {}
  void AddLogLine(const std::string& Line) override {
    std::fwrite(Line.data(), 1, Line.size(), Log);
    std::fputc('\n', Log);
  }
  void PaintCell(int, int) override {}
  void PaintParty(int) override {}
  void PaintChartColumn(int) override {}

 private:
  const TBatchOptions& Options;
  std::FILE* Log;
};

}  // namespace quorvane
