// A column is built bottom-up: two running heights, one per edge, in chart units of 100 expected
// votes, each rounded half to even (the default rounding mode of std::nearbyint). Every band is
// the four-cornered polygon between the heights before and after its party.
#include "VoteChart.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace quorvane {

namespace {

inline constexpr int BaseLine = 180;      // the frame's horizontal axis
inline constexpr int UnitPixels = 2;      // one chart unit is two pixels high
inline constexpr double VotesPerUnit = 100.0;

int32_t Units(double Votes) { return static_cast<int32_t>(std::nearbyint(Votes / VotesPerUnit)); }

int XOfRound(int RoundNo) { return 2 * RoundNo + 10; }

}  // namespace

void DrawVoteChart(TCanvas& Canvas, const TModelState& State, int RoundNo) {
  int32_t LastStack = 0;
  int32_t VoteStack = 0;
  const int Left = XOfRound(RoundNo - 1);
  const int Right = XOfRound(RoundNo);
  for (int p = 1; p <= State.PartyCount; ++p) {
    const TParty& Party = State.Parties[p];
    if (!(Party.Votes > 0 || Party.LastVotes > 0)) continue;
    const TPoint A{Left, BaseLine - UnitPixels * LastStack};
    const TPoint B{Right, BaseLine - UnitPixels * VoteStack};
    LastStack += Units(Party.LastVotes);
    VoteStack += Units(Party.Votes);
    const TPoint C{Right, BaseLine - UnitPixels * VoteStack};
    const TPoint D{Left, BaseLine - UnitPixels * LastStack};
    const TColor Color = Colors[5 + Party.Id];
    Canvas.SetPenColor(Color);
    Canvas.SetBrushColor(Color);
    const std::array<TPoint, 4> Band = {A, B, C, D};
    Canvas.Polygon(Band);
  }
}

}  // namespace quorvane
