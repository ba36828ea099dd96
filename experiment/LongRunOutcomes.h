// What a run that may never settle leaves to read: time averages of the summary's outcomes after a
// burn-in, whether the run ended on a fixed point, and the period with which the parties' cells
// repeat at its end. A round's values are defined exactly as the summary's final ones (the
// effective number of parties of the round's count, the eccentricity and mean nearest distance of
// the cells after its moves), so the last round's values are the summary's own bits, and the
// averages sum them in round order. The tracker watches a run round by round, as the recorder
// does, and keeps O(W x parties) memory whatever the run's length.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "RuleSet.h"
#include "model/Engine.h"
#include "model/ModelSettings.h"
#include "model/ModelState.h"
#include "model/ResearchSummary.h"

namespace quorvane {

inline constexpr int32_t DefaultCycleWindow = 64;
inline constexpr int32_t MinCycleWindow = 2;
inline constexpr int32_t MaxCycleWindow = 100000;

// How the long-run outcomes are read off a run: the rounds left out of the averages, and the
// number of the latest cell configurations (the start's and each round's) remembered for cycles.
struct TLongRunSettings {
  int32_t BurnIn = 0;
  int32_t CycleWindow = DefaultCycleWindow;
  friend bool operator==(const TLongRunSettings&, const TLongRunSettings&) = default;
};

struct TLongRunOutcomes {
  // Over rounds BurnIn + 1 .. the rounds made, in round order; none when no round is past the
  // burn-in or when the quantity is absent (no voters).
  std::optional<double> AverageEffectiveParties;
  std::optional<double> AverageEccentricity;
  std::optional<double> AverageMeanNearestDistance;
  bool Settled = false;  // no party's cell will ever change again
  int32_t CycleLength = 0;  // 0: none found in the window
  friend bool operator==(const TLongRunOutcomes&, const TLongRunOutcomes&) = default;
};

class TLongRunTracker {
 public:
  // Before a run of the parties' Rules, on the state it starts from; the voters do not change during
  // a run. The nearest distances are asked of Engine, the run's own.
  void Begin(TEngine& Engine, const TModelState& State, TVoteModel VoteModel, TLongRunSettings Settings,
             const TRuleSet& Rules);
  // Before a round's count: the popularity weights the count will use.
  void RoundStarted(const TModelState& State);
  // After the count of round RoundNo.
  void RoundCounted(const TModelState& State, int32_t RoundNo);
  // After the moves of round RoundNo.
  void RoundMoved(const TModelState& State, int32_t RoundNo);
  TLongRunOutcomes Outcomes() const;

 private:
  // The cells of configuration Age rounds back (0: the latest), as (column, row) per party.
  const uint8_t* Configuration(int32_t Age) const;
  void Remember(const TModelState& State);

  TEngine* Engine = nullptr;
  TLongRunSettings Settings;
  TVoteModel VoteModel = TVoteModel::Probabilistic;
  bool HasHunter = false;    // a party draws at its turn
  bool HasPredator = false;  // a party's turn reads the count's votes, which the weights move
  int PartyCount = 0;
  std::optional<TPlanePoint> VoterMean;
  int32_t Averaged = 0;  // rounds summed
  double EffectivePartiesSum = 0.0, EccentricitySum = 0.0, NearestSum = 0.0;
  bool EffectivePartiesKnown = false, NearestKnown = false;
  std::optional<double> Nearest;  // the mean nearest distance of the cells as they stand
  bool LastRoundStill = false, WeightsKept = false;
  std::vector<double> WeightsBefore;  // entries 1 .. PartyCount
  // A ring of the last CycleWindow configurations, 2 x PartyCount bytes each.
  std::vector<uint8_t> Ring;
  int32_t Remembered = 0;  // configurations in the ring, at most CycleWindow
  int32_t Latest = -1;     // the ring's slot of the latest
};

}  // namespace quorvane
