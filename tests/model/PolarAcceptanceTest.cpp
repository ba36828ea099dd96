// The count of accepted polar attempts against PolarPair itself, on every instruction-set path:
// random words, lengths that leave every kind of vector tail, and the words at the method's edges
// (w = 0, refused; w = 1 exactly, accepted; w just above 1).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "EngineSettingsMatrix.h"
#include "model/Normal.h"
#include "model/PolarAcceptance.h"
#include "model/Random.h"

namespace quorvane {
namespace {

int32_t PolarPairsAccepted(const std::vector<uint32_t>& Words, int32_t Attempts) {
  int32_t Accepted = 0;
  for (int32_t k = 0; k < Attempts; ++k) {
    double x1 = 0.0, w = 0.0;
    const std::size_t i = 2 * static_cast<std::size_t>(k);
    Accepted += PolarPair(TRandom::RealOf(Words[i]), TRandom::RealOf(Words[i + 1]), x1, w) ? 1 : 0;
  }
  return Accepted;
}

class PolarAcceptance : public ::testing::TestWithParam<TSimdPath> {
 protected:
  void SetUp() override { QUORVANE_SKIP_UNLESS_OFFERED(GetParam()); }
};

TEST_P(PolarAcceptance, CountsWhatPolarPairAccepts) {
  std::mt19937 Generator(11);
  // Edge pairs: the origin (w = 0, refused), a corner of the square (w = 2), the circle's edge at
  // x = -1 and at y = -1 (w = 1, accepted), the words next to them (x = -1 with y = 2^-31 is
  // 1 + 2^-62 in reals, 1 once rounded, so accepted), and the far corner (refused).
  const std::vector<uint32_t> Edges = {0x80000000u, 0x80000000u, 0u,          0u,          0u,          0x80000000u,
                                       0x80000000u, 0u,          1u,          0x80000000u, 0u,          0x80000001u,
                                       0x80000001u, 0x80000000u, 0xffffffffu, 0x80000000u, 0xffffffffu, 0xffffffffu};
  for (const int32_t Attempts : {0, 1, 7, 8, 9, 15, 16, 17, 33, 1000, 8192}) {
    std::vector<uint32_t> Words(2 * static_cast<std::size_t>(Attempts) + Edges.size());
    for (uint32_t& Word : Words) Word = static_cast<uint32_t>(Generator());
    // The edges go at the end, where the vector tails are, and at the start.
    for (std::size_t e = 0; e < Edges.size() && e < 2 * static_cast<std::size_t>(Attempts); ++e) {
      Words[e] = Edges[e];
      Words[2 * static_cast<std::size_t>(Attempts) - 1 - e] = Edges[Edges.size() - 1 - e];
    }
    EXPECT_EQ(AcceptedPolarAttempts(Words.data(), Attempts, GetParam()), PolarPairsAccepted(Words, Attempts))
        << Attempts << " attempts";
  }
  const int32_t EdgeAttempts = static_cast<int32_t>(Edges.size() / 2);
  EXPECT_EQ(AcceptedPolarAttempts(Edges.data(), EdgeAttempts, GetParam()), 6) << "the edge pairs alone";
  EXPECT_EQ(PolarPairsAccepted(Edges, EdgeAttempts), 6);
}

INSTANTIATE_TEST_SUITE_P(Paths, PolarAcceptance, ::testing::ValuesIn(testing::AllSimdPaths),
                         [](const auto& Info) { return std::string(SimdPathName(Info.param)); });

}  // namespace
}  // namespace quorvane
