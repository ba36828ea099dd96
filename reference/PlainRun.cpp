// Full tables of VoterCount x 10 Doubles for utilities and shares, filled and summed exactly in the
// order the rules give. The tables are static to keep them off the caller's stack, so the
// transcription serves one caller at a time; they are lengthened to the voters in play as needed.
#include "PlainRun.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace quorvane::reference {

namespace {

using TTable = std::vector<std::array<double, 11>>;
TTable Utility(10001);
TTable Share(10001);

void Lengthen(const TState& State) {
  const std::size_t Rows = static_cast<std::size_t>(State.VoterCount) + 1;
  if (Utility.size() < Rows) Utility.resize(Rows);
  if (Share.size() < Rows) Share.resize(Rows);
}

}  // namespace

void CountVotes(TState& State, int PopularityRule, std::vector<std::string>& Log) {
  Lengthen(State);
  std::array<double, 11> VoteTotal{};
  for (int i = 1; i <= State.PartyCount; i++) VoteTotal[i] = 0;
  for (int j = 1; j <= State.VoterCount; j++) {
    for (int i = 1; i <= State.PartyCount; i++) {
      const int Id = State.Parties[i].Id;
      const int32_t dx = State.Voters[j].X - (8 * State.Parties[Id].X - 4);
      const int32_t dy = State.Voters[j].Y - (8 * State.Parties[Id].Y - 4);
      double d2 = 0;
      d2 = d2 + dx * dx;
      d2 = d2 + dy * dy;
      Utility[j][i] = 1 / (1 + d2);
    }
    double UtilitySum = 0;
    for (int i = 1; i <= State.PartyCount; i++)
      UtilitySum = UtilitySum + (Utility[j][i] * Utility[j][i]) * State.Parties[i].Popularity;
    double Turnout = UtilitySum + 0.5;
    if (Turnout > 1.0) Turnout = 1.0;
    for (int i = 1; i <= State.PartyCount; i++) {
      Share[j][i] = (Utility[j][i] * Utility[j][i]) * (Turnout * State.Parties[i].Popularity) / UtilitySum;
      VoteTotal[i] = VoteTotal[i] + Share[j][i];
    }
  }
  for (int i = 1; i <= State.PartyCount; i++) {
    State.Parties[i].LastVotes = State.Parties[i].Votes;
    State.Parties[i].Votes = VoteTotal[i];
    if (PopularityRule == 1) State.Parties[i].Popularity = (State.Parties[i].Votes - 2000) * 0.0005 + 1;
    char Text[256];
    std::snprintf(Text, sizeof Text, "%d: %.2f", State.Parties[i].Id, VoteTotal[i]);
    Log.emplace_back(Text);
  }
}

double SiteVotes(const TState& State, int p, uint8_t c, uint8_t r) {
  Lengthen(State);
  std::array<double, 11> VoteTotal{};
  for (int j = 1; j <= State.VoterCount; j++) {
    for (int i = 1; i <= State.PartyCount; i++) {
      int32_t dx, dy;
      if (i == p) {
        dx = State.Voters[j].X - (8 * c - 4);
        dy = State.Voters[j].Y - (8 * r - 4);
      } else {
        const int Id = State.Parties[i].Id;
        dx = State.Voters[j].X - (8 * State.Parties[Id].X - 4);
        dy = State.Voters[j].Y - (8 * State.Parties[Id].Y - 4);
      }
      double d2 = 0;
      d2 = d2 + dx * dx;
      d2 = d2 + dy * dy;
      Utility[j][i] = 1 / (1 + d2);
    }
    double UtilitySum = 0;
    for (int i = 1; i <= State.PartyCount; i++) UtilitySum = UtilitySum + Utility[j][i] * Utility[j][i];
    double Turnout = UtilitySum + 0.5;
    if (Turnout > 1.0) Turnout = 1.0;
    for (int i = 1; i <= State.PartyCount; i++) {
      Share[j][i] = (Utility[j][i] * Utility[j][i]) * Turnout / UtilitySum;
      VoteTotal[i] = VoteTotal[i] + Share[j][i];
    }
  }
  return VoteTotal[p];
}

TMove BestMove(const TState& State, int p) {
  double TrialVotes[4][4];
  TMove TrialCell[4][4];
  for (int a = 1; a <= 3; a++)
    for (int b = 1; b <= 3; b++) {
      TrialVotes[a][b] = 0.0;
      TrialCell[a][b] = {0, 0};
    }
  for (int a = 1; a <= 3; a++) {
    const int32_t c = State.Parties[p].X + a - 2;
    if (!(1 <= c && c <= 50)) continue;
    for (int b = 1; b <= 3; b++) {
      const int32_t r = State.Parties[p].Y + b - 2;
      if (!(1 <= r && r <= 50)) continue;
      TrialVotes[a][b] = SiteVotes(State, p, static_cast<uint8_t>(c), static_cast<uint8_t>(r));
      TrialCell[a][b] = {static_cast<uint8_t>(c), static_cast<uint8_t>(r)};
    }
  }
  double Best = TrialVotes[2][2];
  TMove Result = TrialCell[2][2];
  for (int a = 1; a <= 3; a++)
    for (int b = 1; b <= 3; b++)
      if (TrialVotes[a][b] > Best) {
        Best = TrialVotes[a][b];
        Result = TrialCell[a][b];
      }
  return Result;
}

void Run(TState& State, TStream& Stream, int MaxRound, int PopularityRule, std::vector<std::string>& Log,
         const std::function<void(int RoundNo)>& AtRoundStart, bool StopWhenStill) {
  int32_t Order[11];
  int RoundNo = 0;
  bool Finished = false;
  do {
    RoundNo = RoundNo + 1;
    AtRoundStart(RoundNo);
    for (int i = 1; i <= State.PartyCount; i++) Order[i] = i;
    for (int Pass = 1; Pass <= 10; Pass++)
      for (int Swap = 1; Swap <= State.PartyCount; Swap++) {
        const int a = static_cast<int>(Stream.UniformBelow(State.PartyCount)) + 1;
        const int b = static_cast<int>(Stream.UniformBelow(State.PartyCount)) + 1;
        const int32_t Keep = Order[a];
        Order[a] = Order[b];
        Order[b] = Keep;
      }
    CountVotes(State, PopularityRule, Log);
    bool Moved = false;
    for (int pos = 1; pos <= State.PartyCount; pos++) {
      const int p = Order[pos];
      const TMove Cell = BestMove(State, p);
      if (Cell.Column != State.Parties[p].X || Cell.Row != State.Parties[p].Y) Moved = true;
      State.Grid[State.Parties[p].X][State.Parties[p].Y].Party = 0;
      State.Parties[p].X = Cell.Column;
      State.Parties[p].Y = Cell.Row;
      State.Grid[Cell.Column][Cell.Row].Party = State.Parties[p].Id;
    }
    if (RoundNo >= MaxRound) Finished = true;
    if (State.VoterCount == 0) Finished = true;
    if (StopWhenStill && !Moved) Finished = true;
  } while (!Finished);
  Log.emplace_back("Normal End of Job");
}

}  // namespace quorvane::reference
