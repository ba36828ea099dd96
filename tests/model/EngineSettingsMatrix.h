// Every way the engine can be set up on this machine: each instruction set the processor offers,
// with the per-cell cache, the memory of earlier results and the pruning of turns by approximate
// totals each switched on and off. Tests that claim the engine's results are exact run them all.
#pragma once

#include <string>
#include <vector>

#include "model/Engine.h"
#include "model/SimdPath.h"

namespace quorvane::testing {

struct TNamedSettings {
  TEngineSettings Settings;
  std::string Name;
};

inline std::vector<TNamedSettings> AllEngineSettings() {
  std::vector<TNamedSettings> Result;
  for (const TSimdPath Path : SupportedSimdPaths())
    for (const bool Cache : {true, false})
      for (const bool Remember : {true, false})
        for (const bool Prune : {true, false})
          Result.push_back({TEngineSettings{Path, Cache, Remember, DefaultCacheBytes, Prune},
                            std::string(SimdPathName(Path)) + (Cache ? "/cache" : "/no-cache") +
                                (Remember ? "/memo" : "/no-memo") + (Prune ? "/prune" : "/no-prune")});
  return Result;
}

}  // namespace quorvane::testing
