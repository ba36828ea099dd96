// A population drawn by a team of threads is the population drawn by one: the same voters, the same
// grid, the same party cells and the generator left at the same place, for every distribution, at
// voter counts around the chunks the draws are cut into (8,192 attempts) and an odd large one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/Simulation.h"

namespace quorvane {
namespace {

struct TDrawCase {
  TDistribution Distribution;
  int32_t Voters;
};

std::string NameOf(const TDrawCase& Case) {
  const char* Names[] = {"unimodal", "bimodal", "flat"};
  return std::string(Names[static_cast<int>(Case.Distribution)]) + "_" + std::to_string(Case.Voters);
}

class SharedDraws : public ::testing::TestWithParam<TDrawCase> {};

TEST_P(SharedDraws, AreTheDrawsOfOneThread) {
  const TDrawCase Case = GetParam();
  TPopulationSettings Population;
  Population.Distribution = Case.Distribution;
  Population.VoterCount = Case.Voters;
  Population.PartyCount = 10;
  TEngineSettings One;
  TSimulation Alone(One);
  Alone.NewPopulation(Population, 11u);
  for (const int Threads : {2, 3}) {
    SCOPED_TRACE(std::to_string(Threads) + " threads");
    TEngineSettings Many;
    Many.Threads = Threads;
    Many.SharedFrom = 1;  // every population is drawn by the team
    TSimulation Shared(Many);
    // Twice: the second population reuses the crew, which then stands by from the start.
    for (const uint32_t Seed : {5u, 11u}) {
      Shared.NewPopulation(Population, Seed);
      if (Seed == 5u) continue;
      const TModelState& A = Alone.State();
      const TModelState& B = Shared.State();
      ASSERT_EQ(A.VoterCount, B.VoterCount);
      int32_t Different = 0;
      for (int32_t j = 1; j <= A.VoterCount; ++j)
        if (A.Voters[j].X != B.Voters[j].X || A.Voters[j].Y != B.Voters[j].Y) ++Different;
      EXPECT_EQ(Different, 0) << "voters drawn differently";
      for (int i = 1; i <= GridSize; ++i)
        for (int k = 1; k <= GridSize; ++k) ASSERT_EQ(A.Grid[i][k].Count, B.Grid[i][k].Count) << i << "," << k;
      for (int p = 1; p <= A.PartyCount; ++p) {
        EXPECT_EQ(A.Parties[p].X, B.Parties[p].X) << "party " << p;
        EXPECT_EQ(A.Parties[p].Y, B.Parties[p].Y) << "party " << p;
      }
      EXPECT_EQ(Alone.Model().Random.StateWords(), Shared.Model().Random.StateWords());
    }
  }
}

std::vector<TDrawCase> Cases() {
  std::vector<TDrawCase> Result;
  for (const TDistribution Distribution : {TDistribution::Unimodal, TDistribution::Bimodal, TDistribution::Flat})
    for (const int32_t Voters : {1, 2, 3, 3217, 3218, 8192, 100003}) Result.push_back({Distribution, Voters});
  return Result;
}

INSTANTIATE_TEST_SUITE_P(Table, SharedDraws, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TDrawCase>& Info) { return NameOf(Info.param); });

}  // namespace
}  // namespace quorvane
