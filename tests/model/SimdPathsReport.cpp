// Every run of the engine's tests starts by printing which instruction-set paths this processor
// offers, and so which of them the tests exercise. The tests run every path the machine has and skip
// the others without a word; this line is what makes a path missing on a build machine visible in its
// log.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/SimdPath.h"

namespace quorvane {
namespace {

class TSimdPathsReport : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string Line;
    for (const TSimdPath Path : {TSimdPath::Scalar, TSimdPath::Avx2, TSimdPath::Avx512}) {
      if (!Line.empty()) Line += ", ";
      Line += std::string(SimdPathName(Path)) + (SimdPathSupported(Path) ? " tested" : " NOT TESTED (not offered here)");
    }
    std::printf("[ paths    ] instruction-set paths: %s\n", Line.c_str());
    std::fflush(stdout);
  }
};

[[maybe_unused]] ::testing::Environment* const Report = ::testing::AddGlobalTestEnvironment(new TSimdPathsReport);

}  // namespace
}  // namespace quorvane
