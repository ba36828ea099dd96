// Sums run in index order, like the model's own, so a summary is the same bits on every machine.
// The mean point, the turnout and the distances are the model's (ResearchSummary.h), so the runner
// and the Python package cannot disagree on them.
#include "RunSummary.h"

#include "model/Engine.h"

namespace quorvane {

TRunStats RunStatsOf(const TModelState& State, TVoteModel VoteModel, TEngine* Engine) {
  TRunStats Stats;
  const int PartyCount = State.PartyCount;
  Stats.Turnout = Turnout(State, VoteModel);
  Stats.VoterMean = VoterMeanPoint(State);
  if (const auto Nearest = Engine ? Engine->NearestDistances(State) : NearestDistances(State)) {
    Stats.MeanNearestDistance = Nearest->Mean;
    Stats.Misery = Nearest->MeanSquared;
  }
  if (!Stats.VoterMean) return Stats;

  // With voters the turnout is at least half a vote per voter (every voter's, under the nearest-party
  // vote), so the shares are defined.
  for (int p = 1; p <= PartyCount; ++p) {
    Stats.Share[p] = State.Parties[p].Votes / Stats.Turnout;
    Stats.DistanceToMean[p] = DistanceToMean(State.Parties[p], *Stats.VoterMean);
  }
  Stats.EffectiveParties = EffectiveParties(State, VoteModel);
  Stats.Eccentricity = Eccentricity(State, *Stats.VoterMean);
  return Stats;
}

}  // namespace quorvane
