// Every run of the engine's tests starts by printing which instruction-set paths this processor
// offers, and so which of them the tests exercise. The tests made per path (the kernels, the equality
// tables, the pinned results) report SKIPPED for a path the processor lacks; the tests that loop over
// the paths inside one test run those the machine has, and this line is what names them in the log.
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
