// The mean nearest distance is the one per-round value that costs a pass over the voters, so it is
// taken only for rounds past the burn-in and only again once a cell has changed: a round without a
// move has the same value as the round before, bit for bit. Settled asks more than a still round: the
// next round's turns must see what this round's saw. Climbers, aggregators and stickers decide from
// the cells alone, so for them a still round is enough; a predator reads the count's votes, which
// the votes-dependent weights can still move while the cells stand, so with a predator the count
// must also have left every weight as it was; and a hunter draws at its turn (it turns at random
// after a turn that did not move it), so a run with a hunter is never settled.
#include "LongRunOutcomes.h"

#include <algorithm>
#include <cstring>

namespace quorvane {

void TLongRunTracker::Begin(TEngine& RunEngine, const TModelState& State, TVoteModel Model,
                            TLongRunSettings Given, const TRuleSet& Rules) {
  Engine = &RunEngine;
  Settings = Given;
  VoteModel = Model;
  PartyCount = State.PartyCount;
  HasHunter = HasPredator = false;
  for (int p = 1; p <= PartyCount; ++p) {
    HasHunter = HasHunter || Rules.Of(p) == TPartyRule::Hunter;
    HasPredator = HasPredator || Rules.Of(p) == TPartyRule::Predator;
  }
  VoterMean = VoterMeanPoint(State);
  Averaged = 0;
  EffectivePartiesSum = EccentricitySum = NearestSum = 0.0;
  EffectivePartiesKnown = NearestKnown = false;
  Nearest.reset();
  LastRoundStill = WeightsKept = false;
  WeightsBefore.assign(static_cast<std::size_t>(PartyCount) + 1, 0.0);
  Ring.assign(static_cast<std::size_t>(Settings.CycleWindow) * 2 * static_cast<std::size_t>(PartyCount), 0);
  Remembered = 0;
  Latest = -1;
  Remember(State);
}

const uint8_t* TLongRunTracker::Configuration(int32_t Age) const {
  const int32_t Slot = (Latest - Age + Settings.CycleWindow) % Settings.CycleWindow;
  return Ring.data() + static_cast<std::size_t>(Slot) * 2 * static_cast<std::size_t>(PartyCount);
}

void TLongRunTracker::Remember(const TModelState& State) {
  Latest = (Latest + 1) % Settings.CycleWindow;
  Remembered = std::min(Remembered + 1, Settings.CycleWindow);
  uint8_t* Slot = Ring.data() + static_cast<std::size_t>(Latest) * 2 * static_cast<std::size_t>(PartyCount);
  for (int p = 1; p <= PartyCount; ++p) {
    *Slot++ = static_cast<uint8_t>(State.Parties[p].X);
    *Slot++ = static_cast<uint8_t>(State.Parties[p].Y);
  }
}

void TLongRunTracker::RoundStarted(const TModelState& State) {
  for (int p = 1; p <= PartyCount; ++p) WeightsBefore[static_cast<std::size_t>(p)] = State.Parties[p].Popularity;
}

void TLongRunTracker::RoundCounted(const TModelState& State, int32_t RoundNo) {
  WeightsKept = true;
  for (int p = 1; p <= PartyCount; ++p)
    WeightsKept = WeightsKept && State.Parties[p].Popularity == WeightsBefore[static_cast<std::size_t>(p)];
  if (RoundNo <= Settings.BurnIn) return;
  if (const std::optional<double> Value = EffectiveParties(State, VoteModel)) {
    EffectivePartiesSum += *Value;
    EffectivePartiesKnown = true;
  }
}

void TLongRunTracker::RoundMoved(const TModelState& State, int32_t RoundNo) {
  const uint8_t* Before = Configuration(0);
  Remember(State);
  LastRoundStill = std::memcmp(Before, Configuration(0), 2 * static_cast<std::size_t>(PartyCount)) == 0;
  if (!LastRoundStill) Nearest.reset();
  if (RoundNo <= Settings.BurnIn) return;
  ++Averaged;
  if (!VoterMean) return;
  EccentricitySum += Eccentricity(State, *VoterMean);
  if (!Nearest) {
    if (const auto Distances = Engine->NearestDistances(State)) Nearest = Distances->Mean;
  }
  if (Nearest) {
    NearestSum += *Nearest;
    NearestKnown = true;
  }
}

TLongRunOutcomes TLongRunTracker::Outcomes() const {
  TLongRunOutcomes Out;
  if (Averaged > 0) {
    if (EffectivePartiesKnown) Out.AverageEffectiveParties = EffectivePartiesSum / Averaged;
    if (VoterMean) Out.AverageEccentricity = EccentricitySum / Averaged;
    if (NearestKnown) Out.AverageMeanNearestDistance = NearestSum / Averaged;
  }
  Out.Settled = Remembered > 1 && LastRoundStill && !HasHunter && (WeightsKept || !HasPredator);
  const std::size_t Bytes = 2 * static_cast<std::size_t>(PartyCount);
  for (int32_t Period = 1; 2 * Period <= Remembered && Out.CycleLength == 0; ++Period) {
    bool Repeats = true;
    for (int32_t Age = 0; Age < Period && Repeats; ++Age)
      Repeats = std::memcmp(Configuration(Age), Configuration(Age + Period), Bytes) == 0;
    if (Repeats) Out.CycleLength = Period;
  }
  return Out;
}

}  // namespace quorvane
