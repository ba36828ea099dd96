// How many attempts of the polar method a run of the stream's words holds that PolarPair accepts.
// Drawing a million voters on several threads needs this count for every chunk of words before its
// voters can be placed (DrawVotersOnTeam), and one thread counts them all while the others make the
// voters, so the count is a loop that vectorizes, built for each instruction set as the kernels are.
#pragma once

#include <cstdint>

#include "SimdPath.h"

namespace quorvane {

// The attempts among Words[0 .. 2 Attempts - 1] (two words each, in stream order) that PolarPair
// accepts, on Path (a path this processor lacks falls back, UsableSimdPath). The same count on every
// path: the same IEEE products, sums and comparisons.
int32_t AcceptedPolarAttempts(const uint32_t* Words, int32_t Attempts, TSimdPath Path = WidestSimdPath());

}  // namespace quorvane
