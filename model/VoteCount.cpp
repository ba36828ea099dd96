// Steps 1 and 2 of the count, the totals over every voter, are the model's engine's work: they are the
// same arithmetic as the trial count's and share its kernels. What is left here is the rule's own
// step 3, party by party: the new Votes, the popularity rule and the log line.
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

void CountVotes(TModel& Model, const TRunSettings& Settings, TRunListener& Listener) {
  TModelState& State = Model.State;
  if (State.PartyCount == 0) return;
  const TCountTotals VoteTotal = Model.Engine.CountTotals(State, Settings.VoteModel);

  for (int i = 1; i <= State.PartyCount; ++i) {
    TParty& Party = State.Parties[i];
    Party.LastVotes = Party.Votes;
    Party.Votes = VoteTotal[i];
    if (Settings.Popularity == TPopularity::VotesDependent) Party.Popularity = (Party.Votes - 2000) * 0.0005 + 1;
    Listener.LogLine(VoteLine(Party.Id, VoteTotal[i], Settings.DecimalSeparator));
  }
}

}  // namespace quorvane
