// The working tables of the count are kept to one voter's row at a time: only the totals leave the
// count, and each voter's UtilitySum is complete before any of its shares is formed.
#include "VoteCount.h"

#include <array>
#include <charconv>

namespace quorvane {

std::string VoteLine(int Id, double Total, const std::string& DecimalSeparator) {
  // std::to_chars is exact and ignores the C locale, which the window's toolkit changes.
  std::array<char, 64> Digits{};
  const auto Result = std::to_chars(Digits.data(), Digits.data() + Digits.size(), Total,
                                    std::chars_format::fixed, 2);
  std::string Number(Digits.data(), Result.ptr);
  if (const auto Point = Number.find('.'); Point != std::string::npos)
    Number.replace(Point, 1, DecimalSeparator);
  std::string Line = std::to_string(Id) + ": " + Number;
  if (Line.size() > 50) Line.resize(50);
  return Line;
}

void CountVotes(TModelState& State, TRunDisplay& Display) {
  const int PartyCount = State.PartyCount;
  if (PartyCount == 0) return;

  std::array<double, MaxParties + 1> VoteTotal{};
  std::array<double, MaxParties + 1> Utility{};
  for (int32_t j = 1; j <= State.VoterCount; ++j) {
    const TVoter& Voter = State.Voters[j];
    for (int i = 1; i <= PartyCount; ++i) {
      const TParty& Party = State.Parties[State.Parties[i].Id];
      const int32_t dx = Voter.X - PixelOfCell(Party.X);
      const int32_t dy = Voter.Y - PixelOfCell(Party.Y);
      double d2 = 0.0;
      d2 += dx * dx;
      d2 += dy * dy;
      Utility[i] = 1.0 / (1.0 + d2);
    }
    double UtilitySum = 0.0;
    for (int i = 1; i <= PartyCount; ++i)
      UtilitySum += (Utility[i] * Utility[i]) * State.Parties[i].Popularity;
    double Turnout = UtilitySum + 0.5;
    if (Turnout > 1.0) Turnout = 1.0;
    for (int i = 1; i <= PartyCount; ++i)
      VoteTotal[i] += (Utility[i] * Utility[i]) * (Turnout * State.Parties[i].Popularity) / UtilitySum;
  }

  const int Rule = Display.PopularityRule();
  const std::string Separator = Display.DecimalSeparator();
  for (int i = 1; i <= PartyCount; ++i) {
    TParty& Party = State.Parties[i];
    Party.LastVotes = Party.Votes;
    Party.Votes = VoteTotal[i];
    if (Rule == 1) Party.Popularity = (Party.Votes - 2000) * 0.0005 + 1;
    Display.AddLogLine(VoteLine(Party.Id, VoteTotal[i], Separator));
  }
}

}  // namespace quorvane
