// A run's listener for tests: every event the run sends is recorded as one line of text, in order,
// so a test can compare whole call sequences. The count and move events are recorded too, so a
// test sees them in their place among the others.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/RunListener.h"

namespace quorvane::testing {

class TRecordingListener : public TRunListener {
 public:
  std::vector<std::string> Calls;  // every display event, e.g. "round 3", "log 2: 17.00", "cell 4 5"
  std::vector<std::string> Log;    // the log lines only
  std::vector<std::string> Moments;  // "counted 3", "moved 3"
  std::function<void(int RoundNo)> AtRoundStart = [](int) {};

  void RoundStarted(int RoundNo) override {
    Calls.push_back("round " + std::to_string(RoundNo));
    AtRoundStart(RoundNo);
  }
  void LogLine(const std::string& Line) override {
    Calls.push_back("log " + Line);
    Log.push_back(Line);
  }
  void CellRepainted(int Column, int Row) override {
    Calls.push_back("cell " + std::to_string(Column) + " " + std::to_string(Row));
  }
  void PartyDisc(int Party) override { Calls.push_back("party " + std::to_string(Party)); }
  void ChartColumn(int RoundNo) override { Calls.push_back("chart " + std::to_string(RoundNo)); }
  void RoundCounted(int RoundNo) override { Moments.push_back("counted " + std::to_string(RoundNo)); }
  void RoundMoved(int RoundNo) override { Moments.push_back("moved " + std::to_string(RoundNo)); }
};

}  // namespace quorvane::testing
