// What a headless caller may watch of a run beyond what the window shows: the moments when a
// round's count is complete and when all its moves are made. The window does not use it; the
// runner's tidy data and summaries are read off the model state at these two moments.
#pragma once

namespace quorvane {

class TRunObserver {
 public:
  virtual ~TRunObserver() = default;
  // After the count of round RoundNo: Votes, LastVotes and Popularity hold that count.
  virtual void RoundCounted(int RoundNo) = 0;
  // After every party has moved in round RoundNo: the cells are those at the end of the round.
  virtual void RoundMoved(int RoundNo) = 0;
};

}  // namespace quorvane
