// The run's listener for measurements: the log lines kept in memory (reserved up front, so that
// keeping them costs the same for every engine) and nothing painted. The settings go to the run.
#pragma once

#include <string>
#include <vector>

#include "model/RunListener.h"

namespace quorvane::bench {

class TLogDisplay : public TRunListener {
 public:
  TLogDisplay() { Log.reserve(2100); }

  void LogLine(const std::string& Line) override { Log.push_back(Line); }

  std::vector<std::string> Log;
};

}  // namespace quorvane::bench
