// Clock seeding is kept out of the header so that only this file depends on <chrono>.
#include "Random.h"

#include <chrono>

namespace quorvane {

uint32_t TRandom::SeedFromClock() {
  const auto Nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  const auto Value = static_cast<uint32_t>(static_cast<uint64_t>(Nanoseconds.count()));
  Seed(Value);
  return Value;
}

}  // namespace quorvane
