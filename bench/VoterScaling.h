// How a run's time grows with the number of voters: a 10-party, 50-round run at 1,000 to 1,000,000
// voters. The cost should grow no faster than the voters do; peak memory of the same runs is measured
// with the other peak memory cases.
#pragma once

#include <cstdint>

namespace quorvane::bench {

inline constexpr int32_t ScalingRounds = 50;

void RegisterVoterScalingBenchmarks();

}  // namespace quorvane::bench
