// Steps run in the fixed order of a set-up; only seeding, the voter draws and the party placement
// touch the generator, so the same seed always yields the same voters and start cells.
#include "PopulationSetup.h"

#include <array>
#include <atomic>
#include <cmath>
#include <vector>

#include "Normal.h"
#include "PolarAcceptance.h"
#include "WorkCrew.h"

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

constexpr TCloud Centre{200, 50, 200, 50};
constexpr TCloud UpperRight{250, 30, 150, 30};
constexpr TCloud LowerLeft{150, 30, 250, 30};
constexpr TCloud Band{200, 50, 200, 5};

// The cloud voter i (from 1) of Count is drawn from: a bimodal electorate's first half from the
// upper right, the rest from the lower left.
const TCloud& CloudOf(TDistribution Distribution, int32_t i, int32_t Count) {
  switch (Distribution) {
    case TDistribution::Bimodal: return i <= Count / 2 ? UpperRight : LowerLeft;
    case TDistribution::Flat: return Band;
    case TDistribution::Unimodal: break;
  }
  return Centre;
}

// The voters' draws on a team of threads: the same stream and the same voters as DrawVoters. Every
// attempt of the polar method takes two outputs, accepted or not, and whether it is accepted depends
// on those two alone; the accepted attempts give the deviates in order, x then y of voter 1, then of
// voter 2, and so on. The stream's outputs can only be made one after another, and they are half the
// work, so the asking thread makes them, a chunk of attempts at a time into a slot of a small ring,
// and counts each chunk's accepted attempts (which tells the chunk the first deviate it gives); any
// thread then takes a drawn chunk and works out its logarithms, roots and roundings into the voters
// its deviates belong to. The asking thread stops at the attempt that gives the last deviate and
// leaves the generator just after it, as drawing voter by voter leaves it, for the party cells drawn
// next. With no helper, it takes the chunks itself between drawing them.
void DrawVotersOnTeam(TModelState& State, TRandom& Random, TDistribution Distribution, const TTeamWork& Team) {
  constexpr int32_t ChunkAttempts = 8192;
  constexpr int Slots = 8;
  struct TSlot {
    std::vector<uint32_t> Words = std::vector<uint32_t>(2 * ChunkAttempts);
    int64_t FirstDeviate = 0;
    int32_t Attempts = 0;
    std::atomic<int64_t> FreeFor{0};  // the chunk that may be drawn into the slot next
  };
  std::array<TSlot, Slots> Ring;
  for (int s = 0; s < Slots; ++s) Ring[static_cast<std::size_t>(s)].FreeFor.store(s, std::memory_order_relaxed);
  std::atomic<int64_t> Drawn{0};      // chunks drawn so far
  std::atomic<int64_t> NextToMake{0};  // the next drawn chunk to claim
  std::atomic<bool> AllDrawn{false};
  const int64_t Needed = 2 * int64_t{State.VoterCount};

  // Attempt k of a drawn slot: whether it is accepted, with its x1 and w.
  const auto Attempt = [](const TSlot& Slot, int32_t k, double& x1, double& w) {
    const std::size_t Word = 2 * static_cast<std::size_t>(k);
    return PolarPair(TRandom::RealOf(Slot.Words[Word]), TRandom::RealOf(Slot.Words[Word + 1]), x1, w);
  };
  const auto Make = [&](int64_t c) {
    TSlot& Slot = Ring[static_cast<std::size_t>(c % Slots)];
    int64_t Deviate = Slot.FirstDeviate;
    for (int32_t k = 0; k < Slot.Attempts; ++k) {
      double x1 = 0.0, w = 0.0;
      if (!Attempt(Slot, k, x1, w)) continue;
      const double z = PolarValue(x1, w);
      const int32_t i = static_cast<int32_t>(Deviate / 2) + 1;
      const TCloud& Cloud = CloudOf(Distribution, i, State.VoterCount);
      if (Deviate % 2 == 0)
        State.Voters[i].X = RoundHalfEven(Cloud.MeanX + Cloud.DevX * z);
      else
        State.Voters[i].Y = RoundHalfEven(Cloud.MeanY + Cloud.DevY * z);
      ++Deviate;
    }
    Slot.FreeFor.store(c + Slots, std::memory_order_release);
  };
  // Claims and makes one drawn chunk; false when none is waiting.
  const auto MakeOne = [&] {
    int64_t c = NextToMake.load(std::memory_order_relaxed);
    while (c < Drawn.load(std::memory_order_acquire))
      if (NextToMake.compare_exchange_weak(c, c + 1, std::memory_order_relaxed)) {
        Make(c);
        return true;
      }
    return false;
  };

  Team([&](bool Asking) {
    int Spins = 0;
    if (Asking) {
      int64_t Have = 0;
      for (int64_t c = 0; Have < Needed; ++c) {
        TSlot& Slot = Ring[static_cast<std::size_t>(c % Slots)];
        while (Slot.FreeFor.load(std::memory_order_acquire) != c)
          if (MakeOne())
            Spins = 0;
          else
            TWorkCrew::Pause(Spins);
        // The last chunk gives back the outputs drawn past its last attempt: keep where it began.
        const std::optional<TRandom> Start = Needed - Have <= ChunkAttempts ? std::optional<TRandom>(Random) : std::nullopt;
        Random.Fill(Slot.Words.data(), Slot.Words.size());
        Slot.FirstDeviate = Have;
        int32_t k = ChunkAttempts;
        const int32_t Accepted = AcceptedPolarAttempts(Slot.Words.data(), ChunkAttempts);
        if (Have + Accepted < Needed) {
          Have += Accepted;
        } else {  // the chunk holds the last deviate: stop at the attempt that gives it
          for (k = 0; k < ChunkAttempts && Have < Needed; ++k) {
            double x1 = 0.0, w = 0.0;
            Have += Attempt(Slot, k, x1, w) ? 1 : 0;
          }
        }
        Slot.Attempts = k;
        if (k < ChunkAttempts) {
          Random = *Start;
          Random.Discard(2 * static_cast<unsigned long long>(k));
        }
        Drawn.store(c + 1, std::memory_order_release);
      }
      AllDrawn.store(true, std::memory_order_release);
    }
    for (;;) {
      if (MakeOne()) {
        Spins = 0;
        continue;
      }
      if (AllDrawn.load(std::memory_order_acquire) &&
          NextToMake.load(std::memory_order_relaxed) >= Drawn.load(std::memory_order_acquire))
        return;
      TWorkCrew::Pause(Spins);
    }
  });
}

void DrawVoters(TModelState& State, TRandom& Random, TDistribution Distribution, const TTeamWork* Team) {
  if (Team) return DrawVotersOnTeam(State, Random, Distribution, *Team);
  for (int32_t i = 1; i <= State.VoterCount; ++i)
    DrawVoter(State.Voters[i], Random, CloudOf(Distribution, i, State.VoterCount));
}

// The set-up's steps for settings already checked (or the window's, which always hold).
uint32_t BuildPopulation(TModelState& State, TRandom& Random, const TPopulationSettings& Settings,
                         std::optional<uint32_t> Seed, const TTeamWork* Team) {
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
    DrawVoters(State, Random, Settings.Distribution, Team);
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
  return BuildPopulation(State, Random, Settings, Seed, nullptr);
}

uint32_t StartupValues(TModelState& State, TRandom& Random, const TPopulationSettings& Settings,
                       std::optional<uint32_t> Seed, const TTeamWork* Team) {
  CheckPopulationSettings(Settings);
  return BuildPopulation(State, Random, Settings, Seed, Team);
}

}  // namespace quorvane
