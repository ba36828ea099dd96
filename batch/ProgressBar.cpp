// Redrawn at most ten times a second, so even sweeps of very short runs spend no time on it.
#include "ProgressBar.h"

#include <string>
#include <unistd.h>

namespace quorvane {

// Draws a text bar with rate and time left, overwriting the same terminal line. The constructor
// settles whether anything is drawn, and Update and Finish return at once if not. LastDrawn starts
// a second in the past so that the first Update draws.
TProgressBar::TProgressBar(std::FILE* Stream, uint64_t Total, bool Quiet)
    : Stream(Stream),
      Total(Total),
      Enabled(!Quiet && ::isatty(::fileno(Stream)) != 0),
      Start(std::chrono::steady_clock::now()),
      LastDrawn(Start - std::chrono::seconds(1)) {}

void TProgressBar::Update(uint64_t Done) {
  if (!Enabled) return;
  const auto Now = std::chrono::steady_clock::now();
  // The last update skips the time limit, so the line ends on the full count.
  if (Done < Total && Now - LastDrawn < std::chrono::milliseconds(100)) return;
  LastDrawn = Now;
  const double Seconds = std::chrono::duration<double>(Now - Start).count();
  const double Rate = Seconds > 0 ? Done / Seconds : 0.0;
  constexpr int Width = 30;
  // Done must not exceed Total, or the dots' count goes negative; 45 of 200 fills 30 * 45 / 200 =
  // 6 places.
  const int Filled = Total > 0 ? static_cast<int>(Width * Done / Total) : Width;
  const std::string Bar = std::string(Filled, '#') + std::string(Width - Filled, '.');
  std::string Left = "--:--";
  if (Rate > 0) {
    const auto Remaining = static_cast<long long>((Total - Done) / Rate + 0.5);
    char Text[32];
    std::snprintf(Text, sizeof Text, "%lld:%02lld:%02lld", Remaining / 3600, Remaining / 60 % 60, Remaining % 60);
    Left = Text;
  }
  // The closing escape erases what a longer previous line left behind.
  std::fprintf(Stream, "\r[%s] %llu/%llu runs  %.1f runs/s  %s left \x1b[K", Bar.c_str(),
               static_cast<unsigned long long>(Done), static_cast<unsigned long long>(Total), Rate, Left.c_str());
  std::fflush(Stream);
}

void TProgressBar::Finish() {
  if (!Enabled) return;
  std::fputc('\n', Stream);
  std::fflush(Stream);
}

}  // namespace quorvane
