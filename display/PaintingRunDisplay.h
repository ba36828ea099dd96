// A run's display that paints and does nothing else: the settings are plain values given when it
// is made, the round number and the log lines are dropped, and every cell, disc and chart column
// goes to a TRunPainter. The window's artwork and the tests that paint a run on plain images run
// through this one class.
#pragma once

#include <string>

#include "RunPainter.h"
#include "model/RunDisplay.h"

namespace quorvane {

// The settings such a run reads.
struct TPaintingSettings {
  int Rounds = 0;      // index of "Rounds": 20 rounds
  int Popularity = 0;  // "Constant"
  bool Trace = false;
};

class TPaintingRunDisplay : public TRunDisplay {
 public:
  TPaintingRunDisplay(TCanvas& MapCanvas, TCanvas& ChartCanvas, const TModelState& State, TPaintingSettings Settings = {})
      : Painter(MapCanvas, ChartCanvas, State), Settings(Settings) {}

  int RoundsSetting() override { return Settings.Rounds; }
  int PopularityRule() override { return Settings.Popularity; }
  bool TraceSwitch() override { return Settings.Trace; }
  void ShowRound(int) override {}
  void AddLogLine(const std::string&) override {}
  void PaintCell(int Column, int Row) override { Painter.PaintCell(Column, Row); }
  void PaintParty(int Party) override { Painter.PaintParty(Party); }
  void PaintChartColumn(int RoundNo) override { Painter.PaintChartColumn(RoundNo); }

 private:
  TRunPainter Painter;
  TPaintingSettings Settings;
};

}  // namespace quorvane
