// Everything a run tells its caller, as it happens: the window shows it, the runner writes it down,
// the tests record it. Every event has an empty default, so a listener overrides only what it uses
// and a run without a listener costs nothing beyond the calls. Nothing flows back: a run's settings
// are all in TRunSettings, fixed before it starts.
#pragma once

#include <string>

namespace quorvane {

class TRunListener {
 public:
  virtual ~TRunListener() = default;

  // Round RoundNo begins (before its shuffle and count).
  virtual void RoundStarted(int /*RoundNo*/) {}
  // One line of the count's log, or "Normal End of Job".
  virtual void LogLine(const std::string& /*Line*/) {}
  // Cell (Column, Row) lost its party: repaint it as the map shows it without one.
  virtual void CellRepainted(int /*Column*/, int /*Row*/) {}
  // Party has taken its turn to move (whether or not it changed its cell): its disc at its cell now.
  virtual void PartyDisc(int /*Party*/) {}
  // The chart's column for round RoundNo (from round 2 on).
  virtual void ChartColumn(int /*RoundNo*/) {}
  // After the count of round RoundNo: Votes, LastVotes and Popularity hold that count.
  virtual void RoundCounted(int /*RoundNo*/) {}
  // After every party has moved in round RoundNo: the cells are those at the end of the round.
  virtual void RoundMoved(int /*RoundNo*/) {}
  // Round RoundNo is over and fully told: its moves and its chart column have been reported, so a
  // picture painted from the events shows the end of the round (a movie's frame).
  virtual void RoundEnded(int /*RoundNo*/) {}
};

}  // namespace quorvane
