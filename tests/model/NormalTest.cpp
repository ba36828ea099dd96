// The polar method on scripted draws, where the outcome is known exactly: accepted and discarded
// pairs, the draws each attempt costs, and the sign and centre of the deviate.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "model/Normal.h"

namespace quorvane {
namespace {

struct TScriptedDraws {
  std::vector<double> Values;
  std::size_t Next = 0;
  double UniformReal() { return Values.at(Next++); }
};

TEST(Normal, ScriptedPairs) {
  struct TCase {
    const char* Name;
    std::vector<double> Draws;
    std::size_t Used;
    int Side;  // -1 below the mean, 0 the mean exactly, +1 above
  };
  const TCase Cases[] = {
      {"w = 1 is accepted and gives the mean", {0.5, 0.0}, 2, 0},
      {"x1 = 0 gives the mean whatever the second draw", {0.5, 0.9}, 2, 0},
      {"w > 1 is discarded, the next pair is used", {0.0, 0.0, 0.5, 0.25}, 4, 0},
      {"w = 0 is discarded like w > 1", {0.5, 0.5, 0.75, 0.5}, 4, 1},
      {"a first draw below one half lies below the mean", {0.25, 0.5}, 2, -1},
      {"a first draw above one half lies above the mean", {0.75, 0.6}, 2, 1},
  };
  for (const TCase& Case : Cases) {
    TScriptedDraws Draws{Case.Draws};
    const double Value = PolarDeviate(Draws, 200.0, 50.0);
    EXPECT_EQ(Draws.Next, Case.Used) << Case.Name;
    const int Side = (Value > 200.0) - (Value < 200.0);
    EXPECT_EQ(Side, Case.Side) << Case.Name << ": " << Value;
  }
}

TEST(Normal, FirstDeviateOfTheAcceptedPair) {
  // d1 = 0.75, d2 = 0.5: x1 = 0.5, x2 = 0, w = 0.25, f = sqrt(8 ln 4), z = 0.5 f.
  TScriptedDraws Draws{{0.75, 0.5}};
  EXPECT_DOUBLE_EQ(PolarDeviate(Draws, 10.0, 2.0), 10.0 + 2.0 * 0.5 * std::sqrt(8.0 * std::log(4.0)));
}

TEST(Normal, TheSameSeedRepeatsTheSameValues) {
  TRandom A, B;
  A.Seed(42);
  B.Seed(42);
  for (int k = 0; k < 1000; ++k) ASSERT_EQ(normal(A, 200, 50), normal(B, 200, 50));
}

TEST(Random, DrawsFromTheTopOfEachOutput) {
  TRandom Random;
  Random.Seed(5489u);
  std::mt19937 Reference;  // the default seed is 5489
  for (int k = 0; k < 100; ++k) {
    const uint32_t Next = Reference();
    if (k % 2 == 0) {
      ASSERT_EQ(Random.UniformReal(), Next / 4294967296.0);
    } else {
      ASSERT_EQ(Random.UniformBelow(30), static_cast<uint32_t>((uint64_t{Next} * 30) >> 32));
    }
  }
}

}  // namespace
}  // namespace quorvane
