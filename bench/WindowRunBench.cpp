// quorvane_window_bench: a 200-round run with ten parties through the real window on Qt's offscreen
// platform, timed from the click on "Start" until the click returns with "Normal End of Job" as the
// log's last line; every move is painted on the map and every round's number and chart column shown,
// as in the program. Each run gets a window of its own, made, shown and set up (ten parties, 200
// rounds, the run's distribution) before the clock starts, so every run is the first run of a freshly
// started program: nothing is cached yet, and the population is seeded from the clock as the window
// does. The figure is the median over the runs; the slowest run is reported as well. A second
// benchmark makes the same runs with the engine's pruning of turns switched off, for comparison.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "Median.h"
#include "ui/Form1.h"

namespace quorvane::bench {
namespace {

void Settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

void Select(TRadioGroup* Group, int Index) {
  QRadioButton* Item = Group->Item(Index);
  QTest::mouseClick(Item, Qt::LeftButton, {}, QPoint(6, Item->height() / 2));
  Settle();
}

void WindowRun(benchmark::State& State, bool Prune) {
  constexpr int RunsPerDistribution = 3;
  for (auto _ : State) {
    std::vector<double> Seconds;
    for (int Run = 0; Run < 3 * RunsPerDistribution; ++Run) {
      auto Form = std::make_unique<TForm1>();
      // The window hands out its model read-only; the model itself is not const, and only the engine's
      // settings change here, before anything has been counted.
      const_cast<TModel&>(Form->Model()).Engine.Settings.PruneTurns = Prune;
      Form->show();
      if (!QTest::qWaitForWindowExposed(Form.get())) {
        State.SkipWithError("the window was not shown");
        return;
      }
      Select(Form->RadioGroup1, 3);                         // 200 rounds
      Select(Form->RadioGroup3, 3);                         // ten parties (a reset)
      Select(Form->RadioGroup2, Run / RunsPerDistribution);  // the distribution (a reset)
      const int LinesBefore = Form->Memo1->blockCount();
      const auto Start = std::chrono::steady_clock::now();
      QTest::mouseClick(Form->BitBtn1, Qt::LeftButton, {}, Form->BitBtn1->rect().center());
      Seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
      const QString Log = Form->Memo1->toPlainText();
      if (!Log.endsWith(QStringLiteral("Normal End of Job")) || Form->Memo1->blockCount() - LinesBefore < 2000) {
        State.SkipWithError("the run did not end with \"Normal End of Job\" after 2001 lines");
        return;
      }
      Settle();
    }
    State.SetIterationTime(Median(Seconds));
    State.counters["median_ms"] = Median(Seconds) * 1e3;
    State.counters["slowest_ms"] = *std::max_element(Seconds.begin(), Seconds.end()) * 1e3;
  }
  State.SetLabel("9 runs, 3 per distribution, each the first of a new window; time = median");
}

}  // namespace
}  // namespace quorvane::bench

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication Application(argc, argv);
  for (const bool Prune : {true, false})
    benchmark::RegisterBenchmark(Prune ? "WindowRun/200_rounds/10_parties" : "WindowRun/200_rounds/10_parties/no-prune",
                                 quorvane::bench::WindowRun, Prune)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
