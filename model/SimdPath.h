// The instruction sets the share kernels can run on. One portable build carries all of them and picks
// the widest that the processor offers at run time; every path performs the same IEEE operations on
// each voter in the same order, only several voters side by side, so every path gives the same bits.
// A path can be chosen by hand, which is how the tests run each of them on one machine.
#pragma once

#include <cstdint>
#include <vector>

namespace quorvane {

enum class TSimdPath : uint8_t {
  Scalar = 0,  // one voter at a time, any x86-64 or other processor
  Avx2 = 1,    // four voters at a time
  Avx512 = 2,  // eight voters at a time
};

bool SimdPathSupported(TSimdPath Path);

// The widest path this processor supports.
TSimdPath WidestSimdPath();

// Path itself when this processor supports it, otherwise the widest supported path narrower than it:
// a path asked for by hand on a processor without it falls back rather than stops the program.
TSimdPath UsableSimdPath(TSimdPath Path);

// Every path this processor supports, narrowest first.
std::vector<TSimdPath> SupportedSimdPaths();

const char* SimdPathName(TSimdPath Path);

}  // namespace quorvane
