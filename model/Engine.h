// What the engine keeps from one count to the next, owned by the model for its whole life: the
// columns of squared utilities per cell, the trial counts of every turn already seen and the totals
// of every count already seen. All three are pure functions of the voters and of the parties' cells
// (and, for a count, their popularities), so reusing them changes no bit of any result. Everything is
// of fixed size and allocated once, when the model is made.
//
// Settings choose the instruction set and switch the cache and the memory of results on or off; every
// combination gives the same results, which the tests check. Adopt binds the engine to the voters of
// a state and drops everything kept when they differ from last time. A run adopts once at its start
// and holds the engine for its length: no reset can happen inside a run.
#pragma once

#include <array>
#include <cstdint>

#include "FixedMemo.h"
#include "ModelState.h"
#include "ShareKernels.h"
#include "SimdPath.h"
#include "UtilityCache.h"

namespace quorvane {

struct TEngineSettings {
  TSimdPath Path = WidestSimdPath();
  bool CacheUtilities = true;   // keep each cell's column of squared utilities across turns and rounds
  bool RememberResults = true;  // reuse the trial counts of a turn, and the totals of a count, seen before
};

struct TEngineStats {
  uint64_t TurnsCounted = 0;
  uint64_t TurnsRemembered = 0;
  uint64_t CountsCounted = 0;
  uint64_t CountsRemembered = 0;
};

// A turn: the mover, the number of parties and every party's cell (column, row), the mover's own.
struct TTurnKey {
  std::array<uint8_t, 2 + 2 * MaxParties> Bytes{};
};
// The trial counts of a turn, entry (a - 1) * 3 + (b - 1) for neighbour [a][b].
using TTurnVotes = std::array<double, MaxTrials>;

// A count: every party's popularity (its bits) and cell, and the number of parties.
struct TCountKey {
  std::array<uint64_t, MaxParties> Popularity{};
  std::array<uint8_t, 2 * MaxParties + 4> Cells{};
};
using TCountTotals = std::array<double, MaxParties>;

class TEngine {
 public:
  TEngineSettings Settings;
  TEngineStats Stats;
  TUtilityCache Utilities;
  TFixedMemo<TTurnKey, TTurnVotes, 4096> Turns;
  TFixedMemo<TCountKey, TCountTotals, 1024> Counts;

  // Binds the engine to the voters of State, dropping every column and result kept for other voters.
  // Does nothing while a run holds the engine.
  void Adopt(const TModelState& State);

  // Held by a run for its length, after adopting the run's voters once.
  class TRunHold {
   public:
    TRunHold(TEngine& Engine, const TModelState& State);
    ~TRunHold();
    TRunHold(const TRunHold&) = delete;
    TRunHold& operator=(const TRunHold&) = delete;

   private:
    TEngine& Engine;
    bool WasHeld;
  };

 private:
  bool Held = false;
};

// The path that counts made without an engine use: the widest this processor has.
TSimdPath DefaultSimdPath();

// What a count made through Engine (or without one, for nullptr) works with: the instruction set,
// and the cache of columns if it is switched on.
TSimdPath PathOf(const TEngine* Engine);
TUtilityCache* CacheOf(TEngine* Engine);

}  // namespace quorvane
