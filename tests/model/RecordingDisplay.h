// A run's display and settings for tests: the settings are plain values and every call the run
// makes is recorded as one line of text, in order, so a test can compare whole call sequences.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/RunDisplay.h"

namespace quorvane::testing {

class TRecordingDisplay : public TRunDisplay {
 public:
  int Rounds = 0;      // index of "Rounds"
  int Popularity = 0;  // index of "Popularity"
  bool Trace = false;
  std::vector<std::string> Calls;  // every call, e.g. "round 3", "log 2: 17.00", "cell 4 5"
  std::vector<std::string> Log;    // the log lines only
  std::function<void(int RoundNo)> AtRoundStart = [](int) {};

  int RoundsSetting() override { return Rounds; }
  int PopularityRule() override { return Popularity; }
  bool TraceSwitch() override { return Trace; }
  void ShowRound(int RoundNo) override {
    Calls.push_back("round " + std::to_string(RoundNo));
    AtRoundStart(RoundNo);
  }
  void AddLogLine(const std::string& Line) override {
    Calls.push_back("log " + Line);
    Log.push_back(Line);
  }
  void PaintCell(int Column, int Row) override {
    Calls.push_back("cell " + std::to_string(Column) + " " + std::to_string(Row));
  }
  void PaintParty(int Party) override { Calls.push_back("party " + std::to_string(Party)); }
  void PaintChartColumn(int RoundNo) override { Calls.push_back("chart " + std::to_string(RoundNo)); }
};

}  // namespace quorvane::testing
