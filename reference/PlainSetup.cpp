// Step by step in the rules' order: seed, voters, cleared grid, voters drawn, counted and levelled,
// parties placed. Rounding to the nearest integer with halves to the even one is written out here
// rather than left to the rounding mode, and a voter outside the grid is counted nowhere.
#include "PlainSetup.h"

#include <cmath>

namespace quorvane::reference {

namespace {

// 2.5 has the even floor 2 and stays there, 3.5 goes up to 4, and -0.5 has the odd floor -1 and
// goes up to 0.
int32_t RoundHalfToEven(double Value) {
  const double Below = std::floor(Value);
  const double Fraction = Value - Below;  // exact for the magnitudes drawn here
  double Result = Below;
  if (Fraction > 0.5) Result = Below + 1;
  if (Fraction == 0.5 && std::fmod(Below, 2.0) != 0.0) Result = Below + 1;
  return static_cast<int32_t>(Result);
}

// Tested from the top down, so each line needs only a lower bound: a count of 20 fails the test
// for 21 and gets level 3.
uint8_t Level(int32_t Count) {
  if (Count >= 41) return 5;
  if (Count >= 21) return 4;
  if (Count >= 11) return 3;
  if (Count >= 6) return 2;
  if (Count >= 2) return 1;
  return 0;
}

}  // namespace

double Normal(TStream& Stream, double Mean, double Deviation) {
  double x1, x2, w;
  do {
    const double d1 = Stream.UniformReal();
    const double d2 = Stream.UniformReal();
    x1 = 2 * d1 - 1;
    x2 = 2 * d2 - 1;
    // The pair must fall within the unit circle, and w = 0 would leave the logarithm and the
    // division below without a finite value. Each try costs two draws, and the second deviate, x2
    // * f, is not kept for the next call.
    w = x1 * x1 + x2 * x2;
  } while (w > 1 || w == 0);
  const double f = std::sqrt(-2 * std::log(w) / w);
  return Mean + Deviation * (x1 * f);
}

void StartupValues(TState& State, TStream& Stream, int DistributionIndex, int PartiesIndex, uint32_t Seed) {
  // PartiesIndex must be 0 .. 3; index 2, for example, gives 5 parties.
  const int Parties[] = {2, 3, 5, 10};
  StartupValues(State, Stream, DistributionIndex, 10000, Parties[PartiesIndex], nullptr, nullptr, Seed);
}

void StartupValues(TState& State, TStream& Stream, int DistributionIndex, int32_t VoterCount, int PartyCount,
                   const int32_t* Given, const int32_t* Starts, uint32_t Seed) {
  Stream.Seed(Seed);
  State.VoterCount = VoterCount;
  if (State.Voters.size() < static_cast<std::size_t>(VoterCount) + 1) State.Voters.resize(VoterCount + 1);
  for (int p = 1; p <= 10; p++) State.PartyActive[p] = 1;
  // The Party marks must be cleared too, since the placing loop below takes any non-zero mark for
  // an occupied cell.
  for (int i = 1; i <= 50; i++)
    for (int j = 1; j <= 50; j++) {
      State.Grid[i][j].Count = 0;
      State.Grid[i][j].Level = 0;
      State.Grid[i][j].Party = 0;
    }

  for (int i = 1; i <= State.VoterCount; i++) {
    State.Voters[i].Id = i;
    if (Given != nullptr) {
      State.Voters[i].X = Given[2 * (i - 1)];
      State.Voters[i].Y = Given[2 * (i - 1) + 1];
      continue;
    }
    double MeanX = 200, DevX = 50, MeanY = 200, DevY = 50;  // "Unimodal"
    // Integer halving puts an odd voter in the second cluster: of 7 voters, 3 go to the first and
    // 4 to the second.
    if (DistributionIndex == 1 && i <= State.VoterCount / 2) {
      MeanX = 250, DevX = 30, MeanY = 150, DevY = 30;
    } else if (DistributionIndex == 1) {
      MeanX = 150, DevX = 30, MeanY = 250, DevY = 30;
    } else if (DistributionIndex == 2) {
      DevY = 5;
    }
    // X is drawn before Y; swapping the two lines would give another population from the same
    // seed.
    State.Voters[i].X = RoundHalfToEven(Normal(Stream, MeanX, DevX));
    State.Voters[i].Y = RoundHalfToEven(Normal(Stream, MeanY, DevY));
  }

  for (int i = 1; i <= State.VoterCount; i++) {
    // X from 0 to 7 falls in column 1 and 392 to 399 in column 50; 400 gives 51 and fails the
    // range test.
    const int32_t Column = State.Voters[i].X / 8 + 1;
    const int32_t Row = State.Voters[i].Y / 8 + 1;
    if (1 <= Column && Column <= 50 && 1 <= Row && Row <= 50) State.Grid[Column][Row].Count++;
  }
  for (int i = 1; i <= 50; i++)
    for (int j = 1; j <= 50; j++) State.Grid[i][j].Level = Level(State.Grid[i][j].Count);

  State.PartyCount = static_cast<uint8_t>(PartyCount);
  for (int p = 1; p <= 10; p++) {
    State.HeadingDrawn[p] = 0;
    State.Heading[p] = 0;
    State.HunterMoved[p] = 0;
  }
  for (int p = 1; p <= State.PartyCount; p++) {
    State.Parties[p].Id = p;
    State.Parties[p].Popularity = 1.0;
    if (Starts != nullptr) {
      State.Parties[p].X = Starts[2 * (p - 1)];
      State.Parties[p].Y = Starts[2 * (p - 1) + 1];
    } else {
      // Both coordinates, each 10 .. 39, are drawn again until the cell is free, so drawn parties
      // start on different cells. This relies on each party being marked in Grid before the next
      // is placed.
      do {
        State.Parties[p].X = static_cast<int32_t>(Stream.UniformBelow(30)) + 10;
        State.Parties[p].Y = static_cast<int32_t>(Stream.UniformBelow(30)) + 10;
      } while (State.Grid[State.Parties[p].X][State.Parties[p].Y].Party != 0);
    }
    State.Grid[State.Parties[p].X][State.Parties[p].Y].Party = p;
  }
}

}  // namespace quorvane::reference
