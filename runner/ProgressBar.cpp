// The bar is redrawn at most ten times a second, so even sweeps of very short runs spend no time
// on it; its width is read from the terminal at each drawing, so a resized window stays on one line.
#include "ProgressBar.h"

#include <algorithm>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quorvane {

namespace {

std::string Clock(long long Seconds) {
  char Text[48];
  std::snprintf(Text, sizeof Text, "%lld:%02lld:%02lld", Seconds / 3600, Seconds / 60 % 60, Seconds % 60);
  return Text;
}

int TerminalWidth(std::FILE* Stream) {
  winsize Size{};
  if (::ioctl(::fileno(Stream), TIOCGWINSZ, &Size) == 0 && Size.ws_col > 0) return Size.ws_col;
  return 80;
}

}  // namespace

TProgressBar::TProgressBar(std::FILE* Stream, uint64_t Total, TProgressMode Mode)
    : Stream(Stream),
      Total(Total),
      Mode(Mode),
      Start(std::chrono::steady_clock::now()),
      LastDrawn(Start) {
  if (Mode == TProgressMode::Auto) this->Mode = ::isatty(::fileno(Stream)) != 0 ? TProgressMode::Bar : TProgressMode::None;
  if (Total == 0) this->Mode = TProgressMode::None;
  if (this->Mode == TProgressMode::Bar) LastDrawn = Start - std::chrono::seconds(1);
}

std::string TProgressBar::Line(uint64_t Done, uint64_t Total, double Seconds) {
  const double Rate = Seconds > 0 ? Done / Seconds : 0.0;
  const std::string Left = Rate > 0 ? Clock(static_cast<long long>((Total - Done) / Rate + 0.5)) : "-:--:--";
  char Text[160];
  std::snprintf(Text, sizeof Text, "%llu/%llu runs (%llu%%), %.1f runs/s, %s left", static_cast<unsigned long long>(Done),
                static_cast<unsigned long long>(Total),
                static_cast<unsigned long long>(Total > 0 ? Done * 100 / Total : 100), Rate, Left.c_str());
  return Text;
}

void TProgressBar::Draw(uint64_t Done, bool Final) {
  const double Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  const std::string Text = Line(Done, Total, Seconds);
  if (Mode == TProgressMode::Lines) {
    std::fprintf(Stream, "quorvane-batch: %s\n", Text.c_str());
  } else {
    // "[####....] " before the text when there is room; never wider than the terminal minus one
    // column, so the cursor never wraps.
    const int Room = TerminalWidth(Stream) - 1;
    const int BarWidth = std::min(30, Room - static_cast<int>(Text.size()) - 3);
    std::string Shown;
    if (BarWidth >= 5) {
      const int Filled = static_cast<int>(BarWidth * Done / Total);
      Shown.assign(1, '[').append(static_cast<std::size_t>(Filled), '#');
      Shown.append(static_cast<std::size_t>(BarWidth - Filled), '.').append("] ").append(Text);
    } else {
      Shown = Text.substr(0, static_cast<std::size_t>(std::max(0, Room)));
    }
    std::fprintf(Stream, "\r%s\x1b[K%s", Shown.c_str(), Final ? "\n" : "");
  }
  std::fflush(Stream);
  Drawn = !Final;
}

void TProgressBar::Update(uint64_t Done) {
  if (Mode == TProgressMode::None) return;
  const auto Now = std::chrono::steady_clock::now();
  const auto Every = Mode == TProgressMode::Bar ? std::chrono::milliseconds(100) : std::chrono::milliseconds(5000);
  if (Now - LastDrawn < Every) return;
  LastDrawn = Now;
  Draw(Done, false);
}

void TProgressBar::Clear() {
  if (Mode != TProgressMode::Bar || !Drawn) return;
  std::fputs("\r\x1b[K", Stream);
  std::fflush(Stream);
  Drawn = false;
}

void TProgressBar::Finish(uint64_t Done) {
  if (Mode == TProgressMode::None) return;
  Draw(Done, true);
  Mode = TProgressMode::None;
}

}  // namespace quorvane
