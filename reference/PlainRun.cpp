// Full tables of VoterCount x 10 Doubles for utilities and shares, filled and summed exactly in the
// order the rules give. The tables are static to keep them off the caller's stack, so the
// transcription serves one caller at a time; they are lengthened to the voters in play as needed.
#include "PlainRun.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace quorvane::reference {

namespace {

using TTable = std::vector<std::array<double, 11>>;
// Row j is a voter and column i a party, both counted from 1. Nothing clears the tables between
// calls, so read an entry only after the current call has written it.
TTable Utility(10001);
TTable Share(10001);

// Rows are only ever added, and one more than VoterCount is needed because row 0 is unused.
void Lengthen(const TState& State) {
  const std::size_t Rows = static_cast<std::size_t>(State.VoterCount) + 1;
  if (Utility.size() < Rows) Utility.resize(Rows);
  if (Share.size() < Rows) Share.resize(Rows);
}

// Squared distance of voter j to cell (c, r)'s point, in 64-bit integers.
uint64_t SquaredDistance(const TState& State, int j, int32_t c, int32_t r) {
  // The cell's point is its middle: column 1 gives 4 and column 50 gives 396. Widening before the
  // arithmetic keeps even a voter far off the grid from overflowing it.
  const int64_t dx = int64_t{State.Voters[j].X} - (8 * int64_t{c} - 4);
  const int64_t dy = int64_t{State.Voters[j].Y} - (8 * int64_t{r} - 4);
  return static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy);
}

// Nearest-party shares of voter j with party i on (Column[i], Row[i]), i = 1 .. PartyCount: 1/k for
// each of the k parties at the least distance, 0 for the others.
void NearestShares(const TState& State, int j, const int32_t* Column, const int32_t* Row, double* Shares) {
  uint64_t D2[11];
  uint64_t Least = 0;
  for (int i = 1; i <= State.PartyCount; i++) {
    D2[i] = SquaredDistance(State, j, Column[i], Row[i]);
    if (i == 1 || D2[i] < Least) Least = D2[i];
  }
  // Integer distances make the test for a tie exact. Squared distances 16, 16 and 80 give k = 2
  // and shares 0.5, 0.5 and 0.
  int k = 0;
  for (int i = 1; i <= State.PartyCount; i++)
    if (D2[i] == Least) k = k + 1;
  for (int i = 1; i <= State.PartyCount; i++) Shares[i] = D2[i] == Least ? 1.0 / k : 0.0;
}

// Every party's cell as a count sees it (through its Id), with party p moved to (c, r) when p > 0.
void CellsOf(const TState& State, int p, int32_t c, int32_t r, int32_t* Column, int32_t* Row) {
  for (int i = 1; i <= State.PartyCount; i++) {
    const int Id = State.Parties[i].Id;
    Column[i] = i == p ? c : State.Parties[Id].X;
    Row[i] = i == p ? r : State.Parties[Id].Y;
  }
}

// Party p's share of voter j with every party where it stands, as the aggregator weighs it.
double OwnShare(const TState& State, int p, int j, int VoteModel) {
  int32_t Column[11], Row[11];
  CellsOf(State, p, State.Parties[p].X, State.Parties[p].Y, Column, Row);
  if (VoteModel == 1) {
    double Shares[11];
    NearestShares(State, j, Column, Row, Shares);
    return Shares[p];
  }
  double U2[11];
  for (int i = 1; i <= State.PartyCount; i++) {
    const int32_t dx = State.Voters[j].X - (8 * Column[i] - 4);
    const int32_t dy = State.Voters[j].Y - (8 * Row[i] - 4);
    double d2 = 0;
    d2 = d2 + dx * dx;
    d2 = d2 + dy * dy;
    const double U = 1 / (1 + d2);
    U2[i] = U * U;
  }
  double UtilitySum = 0;
  for (int i = 1; i <= State.PartyCount; i++) UtilitySum = UtilitySum + U2[i];
  // The voter's whole vote is the sum of squared utilities plus 0.5, at most 1. One party at
  // squared distance 1 has utility 0.5 and square 0.25, so its share is 0.75; two such parties get
  // 0.5 each.
  double Turnout = UtilitySum + 0.5;
  if (Turnout > 1.0) Turnout = 1.0;
  return U2[p] * Turnout / UtilitySum;
}

int Sign(int32_t Value) {
  if (Value > 0) return 1;
  if (Value < 0) return -1;
  return 0;
}

// Moves at most one cell along each axis, diagonals included. A start and a target both within 1
// .. 50 keep the result there, so it fits uint8_t.
TMove StepToward(const TState& State, int p, int32_t TX, int32_t TY) {
  const int32_t X = State.Parties[p].X;
  const int32_t Y = State.Parties[p].Y;
  return {static_cast<uint8_t>(X + Sign(TX - X)), static_cast<uint8_t>(Y + Sign(TY - Y))};
}

// round((c + 4) / 8) with halves to even, then kept within 1 .. 50.
int32_t CentroidCell(double c) {
  // Inverts the cell point 8c - 4, so 204 gives cell 26 exactly. A centroid of 200 gives 25.5 and
  // goes to 26, while 192 gives 24.5 and goes to 24.
  const double v = (c + 4) / 8;
  const double Below = std::floor(v);
  double Result = Below;
  if (v - Below > 0.5) Result = Below + 1;
  if (v - Below == 0.5 && std::fmod(Below, 2.0) != 0.0) Result = Below + 1;
  if (Result < 1) Result = 1;
  if (Result > 50) Result = 50;
  return static_cast<int32_t>(Result);
}

// Steps towards the mean position of the voters, each weighted by the share of that voter that
// party p holds now.
TMove AggregatorMove(const TState& State, int p, int VoteModel) {
  double SumW = 0, SumWX = 0, SumWY = 0;
  for (int j = 1; j <= State.VoterCount; j++) {
    const double w = OwnShare(State, p, j, VoteModel);
    SumW = SumW + w;
    SumWX = SumWX + w * State.Voters[j].X;
    SumWY = SumWY + w * State.Voters[j].Y;
  }
  // No weight means no voters or, under the nearest-party model, none closest to p; staying put
  // avoids a division by zero.
  if (SumW == 0) return {static_cast<uint8_t>(State.Parties[p].X), static_cast<uint8_t>(State.Parties[p].Y)};
  return StepToward(State, p, CentroidCell(SumWX / SumW), CentroidCell(SumWY / SumW));
}

// Keeps its heading while moving on it gains votes and turns otherwise. Stream is drawn from only
// when a heading is picked, so the votes decide which numbers later draws get.
TMove HunterMove(TState& State, TStream& Stream, int p) {
  // Headings go round in steps of 45 degrees, starting at +X, so adding 4 reverses one.
  static const int32_t dX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  static const int32_t dY[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  if (!State.HeadingDrawn[p]) {
    State.Heading[p] = static_cast<int32_t>(Stream.UniformBelow(8));
    State.HeadingDrawn[p] = 1;
  } else if (!(State.HunterMoved[p] && State.Parties[p].Votes > State.Parties[p].LastVotes)) {
    // Adds 2 to 6 steps, so the new heading is at least 90 degrees off the old one: heading 7 with
    // a draw of 3 becomes 12 % 8 = 4.
    State.Heading[p] = (State.Heading[p] + 2 + static_cast<int32_t>(Stream.UniformBelow(5))) % 8;
  }
  const int32_t X = State.Parties[p].X + dX[State.Heading[p]];
  const int32_t Y = State.Parties[p].Y + dY[State.Heading[p]];
  if (X < 1 || X > 50 || Y < 1 || Y > 50) {
    // A blocked hunter stays where it is, and the cleared flag makes it turn next time even if its
    // votes rise.
    State.HunterMoved[p] = 0;
    return {static_cast<uint8_t>(State.Parties[p].X), static_cast<uint8_t>(State.Parties[p].Y)};
  }
  State.HunterMoved[p] = 1;
  return {static_cast<uint8_t>(X), static_cast<uint8_t>(Y)};
}

// Chases the party with the most votes in the latest count, at the cell it holds now. The strict
// comparison gives a tie to the lower number.
TMove PredatorMove(const TState& State, int p) {
  int Largest = 1;
  for (int i = 2; i <= State.PartyCount; i++)
    if (State.Parties[i].Votes > State.Parties[Largest].Votes) Largest = i;
  if (Largest == p) return {static_cast<uint8_t>(State.Parties[p].X), static_cast<uint8_t>(State.Parties[p].Y)};
  return StepToward(State, p, State.Parties[Largest].X, State.Parties[Largest].Y);
}

}  // namespace

// Only the loop whose VoteModel matches runs. Floating-point sums depend on their order, so
// reordering the loops can change the last bits.
void CountVotes(TState& State, int PopularityRule, std::vector<std::string>& Log, int VoteModel) {
  Lengthen(State);
  std::array<double, 11> VoteTotal{};
  for (int i = 1; i <= State.PartyCount; i++) VoteTotal[i] = 0;
  for (int j = 1; VoteModel == 1 && j <= State.VoterCount; j++) {
    int32_t Column[11], Row[11];
    CellsOf(State, 0, 0, 0, Column, Row);
    NearestShares(State, j, Column, Row, &Share[j][0]);
    for (int i = 1; i <= State.PartyCount; i++) VoteTotal[i] = VoteTotal[i] + Share[j][i];
  }
  for (int j = 1; VoteModel == 0 && j <= State.VoterCount; j++) {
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
      // Popularity scales each squared utility here and in UtilitySum. Two parties at squared
      // distance 1 with popularity 1.2 and 0.8 have sum 0.5 and turnout 1, so they get 0.6 and
      // 0.4.
      Share[j][i] = (Utility[j][i] * Utility[j][i]) * (Turnout * State.Parties[i].Popularity) / UtilitySum;
      VoteTotal[i] = VoteTotal[i] + Share[j][i];
    }
  }
  for (int i = 1; i <= State.PartyCount; i++) {
    // Saved before Votes is overwritten, since HunterMove compares the two counts.
    State.Parties[i].LastVotes = State.Parties[i].Votes;
    State.Parties[i].Votes = VoteTotal[i];
    // 2000 votes give popularity 1, 3000 give 1.5 and none gives 0. It is set after the voters are
    // done, so it first weighs in the next count.
    if (PopularityRule == 1) State.Parties[i].Popularity = (State.Parties[i].Votes - 2000) * 0.0005 + 1;
    char Text[256];
    std::snprintf(Text, sizeof Text, "%d: %.2f", State.Parties[i].Id, VoteTotal[i]);
    Log.emplace_back(Text);
  }
}

double SiteVotes(const TState& State, int p, uint8_t c, uint8_t r, int VoteModel) {
  Lengthen(State);
  std::array<double, 11> VoteTotal{};
  if (VoteModel == 1) {
    int32_t Column[11], Row[11];
    CellsOf(State, p, c, r, Column, Row);
    for (int j = 1; j <= State.VoterCount; j++) {
      NearestShares(State, j, Column, Row, &Share[j][0]);
      VoteTotal[p] = VoteTotal[p] + Share[j][p];
    }
    return VoteTotal[p];
  }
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

// Tries the 3 by 3 block around the party: a and b of 1, 2, 3 mean offsets -1, 0, +1, so [2][2] is
// its own cell.
TMove BestMove(const TState& State, int p, int VoteModel) {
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
      TrialVotes[a][b] = SiteVotes(State, p, static_cast<uint8_t>(c), static_cast<uint8_t>(r), VoteModel);
      TrialCell[a][b] = {static_cast<uint8_t>(c), static_cast<uint8_t>(r)};
    }
  }
  // The strict test keeps the party in place on a tie, and cells off the grid, left at 0 votes,
  // can never win. Among equal better cells the first by column, then row, is taken.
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
         const std::function<void(int RoundNo)>& AtRoundStart, bool StopWhenStill, const TRules& Rules) {
  int32_t Order[11];
  int RoundNo = 0;
  bool Finished = false;
  // The tests come at the end, so one round runs even with MaxRound 0.
  do {
    RoundNo = RoundNo + 1;
    AtRoundStart(RoundNo);
    for (int i = 1; i <= State.PartyCount; i++) Order[i] = i;
    // Ten passes of PartyCount swaps take two draws each, so 5 parties use 100 draws. When a
    // equals b nothing is swapped, but the draws are still spent.
    for (int Pass = 1; Pass <= 10; Pass++)
      for (int Swap = 1; Swap <= State.PartyCount; Swap++) {
        const int a = static_cast<int>(Stream.UniformBelow(State.PartyCount)) + 1;
        const int b = static_cast<int>(Stream.UniformBelow(State.PartyCount)) + 1;
        const int32_t Keep = Order[a];
        Order[a] = Order[b];
        Order[b] = Keep;
      }
    // This fixes the votes for the whole round, but the moves below take effect one at a time, so
    // later parties in Order see cells already changed.
    CountVotes(State, PopularityRule, Log, Rules.VoteModel);
    bool Moved = false;
    for (int pos = 1; pos <= State.PartyCount; pos++) {
      const int p = Order[pos];
      TMove Cell{};
      switch (Rules.Rule[p]) {
        case 0: Cell = BestMove(State, p, Rules.VoteModel); break;
        case 1: Cell = {static_cast<uint8_t>(State.Parties[p].X), static_cast<uint8_t>(State.Parties[p].Y)}; break;
        case 2: Cell = AggregatorMove(State, p, Rules.VoteModel); break;
        case 3: Cell = HunterMove(State, Stream, p); break;
        case 4: Cell = PredatorMove(State, p); break;
      }
      if (Cell.Column != State.Parties[p].X || Cell.Row != State.Parties[p].Y) Moved = true;
      // Clearing the old cell before marking the new one keeps the mark of a party that stays.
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
