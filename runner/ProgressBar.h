// How far a sweep is, told on standard error: a bar redrawn in place on a terminal, or a plain line
// every few seconds for batch logs (a cluster job's output file), or nothing. The bar is cleared
// before any log line is written to the same terminal and fitted to the terminal's width, so it
// never mixes with other text; runs are counted as they finish.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quorvane {

enum class TProgressMode { Auto, Bar, Lines, None };

class TProgressBar {
 public:
  // Auto: the bar when Stream is a terminal, nothing otherwise. Nothing is ever shown for Total 0.
  TProgressBar(std::FILE* Stream, uint64_t Total, TProgressMode Mode);
  // Done runs have finished; drawn at most ten times a second (the bar) or every five seconds (lines).
  void Update(uint64_t Done);
  // Removes the bar from its line, so that other text can be written there; the next Update redraws.
  void Clear();
  // The final state: the bar's last drawing ends its line; lines print one last line.
  void Finish(uint64_t Done);

  // "120/300 runs (40%), 31.2 runs/s, 0:00:06 left", the plain line's text.
  static std::string Line(uint64_t Done, uint64_t Total, double Seconds);

 private:
  void Draw(uint64_t Done, bool Final);

  std::FILE* Stream;
  uint64_t Total;
  TProgressMode Mode;  // Bar, Lines or None once the constructor has decided
  bool Drawn = false;
  std::chrono::steady_clock::time_point Start;
  std::chrono::steady_clock::time_point LastDrawn;
};

}  // namespace quorvane
