// Adopting compares the voters themselves rather than trusting a reset counter, so that voters
// placed or moved by hand (as tests do) are caught as surely as a new population.
#include "Engine.h"

namespace quorvane {

void TEngine::Adopt(const TModelState& State) {
  if (Held) return;
  if (Utilities.Adopt(State)) {
    Turns.Clear();
    Counts.Clear();
  }
}

TEngine::TRunHold::TRunHold(TEngine& Engine, const TModelState& State) : Engine(Engine), WasHeld(Engine.Held) {
  Engine.Adopt(State);
  Engine.Held = true;
}

TEngine::TRunHold::~TRunHold() { Engine.Held = WasHeld; }

TSimdPath DefaultSimdPath() {
  static const TSimdPath Widest = WidestSimdPath();
  return Widest;
}

TSimdPath PathOf(const TEngine* Engine) { return Engine ? UsableSimdPath(Engine->Settings.Path) : DefaultSimdPath(); }

TUtilityCache* CacheOf(TEngine* Engine) {
  return Engine && Engine->Settings.CacheUtilities ? &Engine->Utilities : nullptr;
}

}  // namespace quorvane
