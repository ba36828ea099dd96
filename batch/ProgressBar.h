// One line on a terminal, redrawn in place: runs done of total, runs per second, time left.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace quorvane {

class TProgressBar {
 public:
  // Enabled only when Stream is a terminal and the user did not ask for quiet.
  TProgressBar(std::FILE* Stream, uint64_t Total, bool Quiet);
  void Update(uint64_t Done);
  // Ends the line, so that later output starts on a line of its own.
  void Finish();

 private:
  std::FILE* Stream;
  uint64_t Total;
  bool Enabled;
  std::chrono::steady_clock::time_point Start;
  std::chrono::steady_clock::time_point LastDrawn;
};

}  // namespace quorvane
