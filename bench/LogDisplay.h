// The run's display and settings for measurements: fixed settings, the log lines kept in memory
// (reserved up front, so that keeping them costs the same for every engine) and nothing painted.
#pragma once

#include <string>
#include <vector>

#include "model/RunDisplay.h"

namespace quorvane::bench {

class TLogDisplay : public TRunDisplay {
 public:
  TLogDisplay(int RoundsIndex, int Rule) : RoundsIndex(RoundsIndex), Rule(Rule) { Log.reserve(2100); }

  int RoundsSetting() override { return RoundsIndex; }
  int PopularityRule() override { return Rule; }
  bool TraceSwitch() override { return false; }
  void ShowRound(int) override {}
  void AddLogLine(const std::string& Line) override { Log.push_back(Line); }
  void PaintCell(int, int) override {}
  void PaintParty(int) override {}
  void PaintChartColumn(int) override {}

  std::vector<std::string> Log;

 private:
  int RoundsIndex;
  int Rule;
};

}  // namespace quorvane::bench
