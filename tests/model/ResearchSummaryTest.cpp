// The summary quantities on populations small enough to work out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "EngineSettingsMatrix.h"
#include "model/Simulation.h"
#include "model/ResearchSummary.h"

namespace quorvane {
namespace {

// Three voters and two parties: party 1 on cell (2, 2), point (12, 12); party 2 on (5, 1), point (36, 4).
std::unique_ptr<TModelState> SmallState() {
  auto State = std::make_unique<TModelState>();
  State->VoterCount = 3;
  State->Voters[1] = {12, 15};  // 3 below party 1
  State->Voters[2] = {40, 7};  // (4, 3) from party 2: 5
  State->Voters[3] = {0, 0};  // (12, 12) from party 1, d2 = 288; (36, 4) from party 2
  State->PartyCount = 2;
  State->Parties[1] = {1, 2, 2, 1.0, 0.75, 0.0};
  State->Parties[2] = {2, 5, 1, 1.0, 1.5, 0.0};
  return State;
}

TEST(ResearchSummary, MeanPointIsTheVotersAverage) {
  const auto Mean = VoterMeanPoint(*SmallState());
  ASSERT_TRUE(Mean.has_value());
  EXPECT_EQ(Mean->X, 52.0 / 3.0);
  EXPECT_EQ(Mean->Y, 22.0 / 3.0);
}

TEST(ResearchSummary, TurnoutIsTheSumOfTheLastVotes) { EXPECT_EQ(Turnout(*SmallState()), 2.25); }

TEST(ResearchSummary, MeanNearestDistanceTakesEachVotersClosestParty) {
  const auto Distance = MeanNearestDistance(*SmallState());
  ASSERT_TRUE(Distance.has_value());
  EXPECT_EQ(*Distance, ((3.0 + 5.0) + std::sqrt(288.0)) / 3.0);
}

TEST(ResearchSummary, DistanceToMeanIsFromThePartysPoint) {
  const TParty Party{1, 2, 2, 1.0, 0.0, 0.0};  // point (12, 12)
  EXPECT_EQ(DistanceToMean(Party, TPlanePoint{15.0, 16.0}), 5.0);
  EXPECT_EQ(DistanceToMean(Party, TPlanePoint{12.0, 12.0}), 0.0);
}

TEST(ResearchSummary, NoVotersGiveNoMeansAndNoTurnout) {
  auto State = SmallState();
  State->VoterCount = 0;
  State->Parties[1].Votes = 0.0;
  State->Parties[2].Votes = 0.0;
  EXPECT_FALSE(VoterMeanPoint(*State).has_value());
  EXPECT_FALSE(MeanNearestDistance(*State).has_value());
  EXPECT_EQ(Turnout(*State), 0.0);
}

// A run's summary asks the engine for the nearest distances after every round with a move; on
// every path the engine's side-by-side search must give the plain loop's bits: odd voter counts
// (a vector's last lanes empty), every number of parties, parties on one cell, voters off the plane.
TEST(ResearchSummary, TheEnginesNearestDistancesAreThePlainLoopsOnEveryPath) {
  for (const TSimdPath Path : {TSimdPath::Scalar, TSimdPath::Avx2, TSimdPath::Avx512}) {
    SCOPED_TRACE(SimdPathName(Path));
    if (!SimdPathSupported(Path)) {
      std::printf("[ SKIPPED  ] the %s path is not offered by this processor\n", SimdPathName(Path));
      continue;
    }
    std::printf("[   PATH   ] nearest distances on the %s path\n", SimdPathName(Path));
    for (const int32_t Voters : {1, 7, 13, 1001}) {
      for (int Parties = 1; Parties <= MaxParties; Parties += 3) {
        TSimulation Simulation;
        TPopulationSettings Population;
        Population.VoterCount = Voters;
        Population.PartyCount = Parties;
        Population.Distribution = TDistribution::Bimodal;
        Simulation.NewPopulation(Population, static_cast<uint32_t>(Voters * 31 + Parties));
        TModel& Model = Simulation.Model();
        Model.Engine.Settings.Path = Path;
        TModelState& State = Model.State;
        State.Voters[1] = {-20000, 20000};  // off the plane, far from every party
        if (Parties > 1) State.Parties[2].X = State.Parties[1].X, State.Parties[2].Y = State.Parties[1].Y;
        const auto Engine = Model.Engine.NearestDistances(State);
        const auto Plain = NearestDistances(State);
        ASSERT_TRUE(Engine && Plain);
        EXPECT_EQ(Engine->Mean, Plain->Mean) << Voters << " voters, " << Parties << " parties";
        EXPECT_EQ(Engine->MeanSquared, Plain->MeanSquared) << Voters << " voters, " << Parties << " parties";
      }
    }
  }
}

}  // namespace
}  // namespace quorvane
