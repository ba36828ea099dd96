// The only way a run reaches the window: the three settings it reads while it runs and the
// display operations it calls. The window implements it on its controls and paint boxes; the
// headless runner and the tests implement it with plain values, lists and recordings.
#pragma once

#include <string>

namespace quorvane {

class TRunDisplay {
 public:
  virtual ~TRunDisplay() = default;

  // Selected index of "Rounds": 0 -> 20, 1 -> 50, 2 -> 100, 3 -> 200 rounds.
  virtual int RoundsSetting() = 0;
  // Selected index of "Popularity": 0 "Constant", 1 "Votes Dependent".
  virtual int PopularityRule() = 0;
  // "Trace" ticked: a party's old marker stays on the map as a track.
  virtual bool TraceSwitch() = 0;
  // The decimal separator of the count's log lines.
  virtual std::string DecimalSeparator() { return "."; }

  virtual void ShowRound(int RoundNo) = 0;
  virtual void AddLogLine(const std::string& Line) = 0;
  virtual void PaintCell(int Column, int Row) = 0;
  virtual void PaintParty(int Party) = 0;
  virtual void PaintChartColumn(int RoundNo) = 0;
};

}  // namespace quorvane
