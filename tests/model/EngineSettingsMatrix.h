// Every way the engine can be set up: each instruction-set path, with the per-cell cache, the memory
// of earlier results and the pruning of turns by approximate totals each switched on and off. Tests
// that claim the engine's results are exact run them all.
//
// The equality tables run a table of cases against this matrix in two shapes. The release build runs
// the whole matrix, one test per case and path, each going through the path's eight set-ups. Under
// the sanitizers every set-up is run just once, each with one of the table's representative cases in
// turn (the slice), since there a run costs many times more and what the sanitizers look for is in
// the code each set-up reaches, not in the case. A path this processor lacks still has its tests in
// both shapes: they report SKIPPED with the reason, so a build machine without a path shows it.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/SimdPath.h"

namespace quorvane::testing {

struct TNamedSettings {
  TEngineSettings Settings;
  std::string Name;
};

inline constexpr TSimdPath AllSimdPaths[] = {TSimdPath::Scalar, TSimdPath::Avx2, TSimdPath::Avx512};

// The eight set-ups of one path, cache, memory and pruning in that order of nesting.
inline std::vector<TNamedSettings> EngineSettingsOnPath(TSimdPath Path) {
  std::vector<TNamedSettings> Result;
  for (const bool Cache : {true, false})
    for (const bool Remember : {true, false})
      for (const bool Prune : {true, false})
        Result.push_back({TEngineSettings{Path, Cache, Remember, DefaultCacheBytes, Prune},
                          std::string(SimdPathName(Path)) + (Cache ? "/cache" : "/no-cache") +
                              (Remember ? "/memo" : "/no-memo") + (Prune ? "/prune" : "/no-prune")});
  return Result;
}

// Every set-up of every path this processor offers.
inline std::vector<TNamedSettings> AllEngineSettings() {
  std::vector<TNamedSettings> Result;
  for (const TSimdPath Path : SupportedSimdPaths())
    for (TNamedSettings& Named : EngineSettingsOnPath(Path)) Result.push_back(std::move(Named));
  return Result;
}

// The skip of a test for a path this processor lacks, with the reason in ctest's log.
#define QUORVANE_SKIP_UNLESS_OFFERED(Path)                                                   \
  do {                                                                                       \
    if (!SimdPathSupported(Path)) {                                                          \
      GTEST_SKIP() << "the " << SimdPathName(Path) << " path is not offered by this processor"; \
    }                                                                                        \
  } while (false)

// One test of an equality table: a case and the set-ups it runs in, all on one path.
template <class TCase>
struct TMatrixCell {
  TCase Case;
  TSimdPath Path;
  std::vector<TNamedSettings> SetUps;
  std::string Name;  // for the test's name: letters, digits and underscores
};

template <class TCase>
void PrintTo(const TMatrixCell<TCase>& Cell, std::ostream* Out) {
  *Out << Cell.Name;
}

inline std::string TestNameOf(std::string Text) {
  for (char& C : Text)
    if (C == '/' || C == '-') C = '_';
  return Text;
}

// The whole matrix: each case on each path, with the path's eight set-ups.
template <class TCase, class TNameOf>
std::vector<TMatrixCell<TCase>> WholeMatrix(const std::vector<TCase>& Cases, TNameOf&& NameOf) {
  std::vector<TMatrixCell<TCase>> Result;
  for (const TCase& Case : Cases)
    for (const TSimdPath Path : AllSimdPaths)
      Result.push_back({Case, Path, EngineSettingsOnPath(Path), NameOf(Case) + "_" + SimdPathName(Path)});
  return Result;
}

// The slice: each set-up of each path once, the representative cases taken in turn. With as many
// set-ups as cases or more, every case runs at least once; a case count prime to eight moves each
// case to another combination of cache, memory and pruning on the next path.
template <class TCase, class TNameOf>
std::vector<TMatrixCell<TCase>> MatrixSlice(const std::vector<TCase>& Representatives, TNameOf&& NameOf) {
  std::vector<TMatrixCell<TCase>> Result;
  std::size_t Next = 0;
  for (const TSimdPath Path : AllSimdPaths)
    for (TNamedSettings& Named : EngineSettingsOnPath(Path)) {
      const TCase& Case = Representatives[Next++ % Representatives.size()];
      std::string Name = NameOf(Case) + "_" + TestNameOf(Named.Name);
      Result.push_back({Case, Path, {std::move(Named)}, std::move(Name)});
    }
  return Result;
}

// The release build's whole matrix or the sanitizers' slice, as this build is.
template <class TCase, class TNameOf>
std::vector<TMatrixCell<TCase>> EqualityMatrix([[maybe_unused]] const std::vector<TCase>& All,
                                               [[maybe_unused]] const std::vector<TCase>& Representatives,
                                               TNameOf&& NameOf) {
#ifdef QUORVANE_EQUALITY_SLICE
  return MatrixSlice(Representatives, NameOf);
#else
  return WholeMatrix(All, NameOf);
#endif
}

// A matrix cell's test name, for INSTANTIATE_TEST_SUITE_P.
struct TMatrixCellName {
  template <class TCase>
  std::string operator()(const ::testing::TestParamInfo<TMatrixCell<TCase>>& Info) const {
    return Info.param.Name;
  }
};

}  // namespace quorvane::testing
