// Steps run in the fixed order of a set-up; only seeding, the voter draws and the party placement
// touch the generator, so the same seed always yields the same voters and start cells.
#include "PopulationSetup.h"

#include <cmath>

#include "Normal.h"

namespace quorvane {

int PartiesForIndex(int Index) {
  switch (Index) {
    case 0: return 2;
    case 1: return 3;
    case 2: return 5;
    case 3: return 10;
    default: return 0;
  }
}

uint8_t LevelOfCount(int32_t Count) {
  if (Count <= 1) return 0;
  if (Count <= 5) return 1;
  if (Count <= 10) return 2;
  if (Count <= 20) return 3;
  if (Count <= 40) return 4;
  return 5;
}

namespace {

// Nearest integer, an exact half to the even one (the default rounding mode).
int32_t RoundHalfEven(double Value) { return static_cast<int32_t>(std::nearbyint(Value)); }

struct TCloud {
  double MeanX, DevX, MeanY, DevY;
};

void DrawVoter(TVoter& Voter, TRandom& Random, const TCloud& Cloud) {
  Voter.X = RoundHalfEven(normal(Random, Cloud.MeanX, Cloud.DevX));
  Voter.Y = RoundHalfEven(normal(Random, Cloud.MeanY, Cloud.DevY));
}

void DrawVoters(TModelState& State, TRandom& Random, TDistribution Distribution) {
  constexpr TCloud Centre{200, 50, 200, 50};
  constexpr TCloud UpperRight{250, 30, 150, 30};
  constexpr TCloud LowerLeft{150, 30, 250, 30};
  constexpr TCloud Band{200, 50, 200, 5};
  switch (Distribution) {
    case TDistribution::Unimodal:
      for (int32_t i = 1; i <= State.VoterCount; ++i) DrawVoter(State.Voters[i], Random, Centre);
      break;
    case TDistribution::Bimodal: {
      const int32_t Half = State.VoterCount / 2;
      for (int32_t i = 1; i <= Half; ++i) DrawVoter(State.Voters[i], Random, UpperRight);
      for (int32_t i = Half + 1; i <= State.VoterCount; ++i) DrawVoter(State.Voters[i], Random, LowerLeft);
      break;
    }
    case TDistribution::Flat:
      for (int32_t i = 1; i <= State.VoterCount; ++i) DrawVoter(State.Voters[i], Random, Band);
      break;
  }
}

// The set-up's steps for settings already checked (or the window's, which always hold).
uint32_t BuildPopulation(TModelState& State, TRandom& Random, const TPopulationSettings& Settings,
                         std::optional<uint32_t> Seed) {
  uint32_t Used = 0;
  if (Seed) {
    Used = *Seed;
    Random.Seed(Used);
  } else {
    Used = Random.SeedFromClock();
  }

  State.VoterCount = Settings.Electorate ? Settings.Electorate->Count() : Settings.VoterCount;
  State.Voters.Reserve(State.VoterCount);
  for (int i = 1; i <= GridSize; ++i)
    for (int j = 1; j <= GridSize; ++j) State.Grid[i][j] = TCell{};

  if (Settings.Electorate) {
    const std::vector<int32_t>& XY = Settings.Electorate->XY;
    for (int32_t i = 1; i <= State.VoterCount; ++i) State.Voters[i] = TVoter{XY[2 * (i - 1)], XY[2 * (i - 1) + 1]};
  } else {
    DrawVoters(State, Random, Settings.Distribution);
  }

  // A voter outside -7 .. 399 in either coordinate has no cell; it is counted nowhere.
  for (int32_t i = 1; i <= State.VoterCount; ++i) {
    const int Column = CellOfPixel(State.Voters[i].X);
    const int Row = CellOfPixel(State.Voters[i].Y);
    if (CellInGrid(Column, Row)) ++State.Grid[Column][Row].Count;
  }
  for (int i = 1; i <= GridSize; ++i)
    for (int j = 1; j <= GridSize; ++j) State.Grid[i][j].Level = LevelOfCount(State.Grid[i][j].Count);

  State.PartyCount = static_cast<uint8_t>(Settings.PartyCount);
  State.Hunters.fill(THunterMemory{});
  for (int p = 1; p <= State.PartyCount; ++p) {
    TParty& Party = State.Parties[p];
    Party.Id = p;
    Party.Popularity = 1.0;
    if (!Settings.StartCells.empty()) {
      Party.X = Settings.StartCells[p - 1].Column;
      Party.Y = Settings.StartCells[p - 1].Row;
    } else {
      do {
        Party.X = static_cast<int32_t>(Random.UniformBelow(30)) + 10;
        Party.Y = static_cast<int32_t>(Random.UniformBelow(30)) + 10;
      } while (State.Grid[Party.X][Party.Y].Party != 0);
    }
    State.Grid[Party.X][Party.Y].Party = p;
  }
  return Used;
}

}  // namespace

uint32_t StartupValues(TModelState& State, TRandom& Random, int DistributionIndex, int PartiesIndex,
                       std::optional<uint32_t> Seed) {
  TPopulationSettings Settings;
  Settings.Distribution = static_cast<TDistribution>(DistributionIndex);
  Settings.VoterCount = WindowVoters;
  Settings.PartyCount = PartiesForIndex(PartiesIndex);
  return BuildPopulation(State, Random, Settings, Seed);
}

uint32_t StartupValues(TModelState& State, TRandom& Random, const TPopulationSettings& Settings,
                       std::optional<uint32_t> Seed) {
  CheckPopulationSettings(Settings);
  return BuildPopulation(State, Random, Settings, Seed);
}

}  // namespace quorvane
