// The one pseudo-random stream of the model. It is a 32-bit Mersenne Twister so that a seed gives
// the same stream on every machine, and each draw of either kind takes exactly one 32-bit output:
// a uniform real is next * 2^-32 and a uniform integer below N is (next * N) >> 32.
#pragma once

#include <cstdint>
#include <random>

namespace quorvane {

class TRandom {
 public:
  void Seed(uint32_t Value) { Engine.seed(Value); }

  // The low 32 bits of the steady clock's count in nanoseconds; returns the seed used.
  uint32_t SeedFromClock();

  // A real in [0, 1) on a grid of 2^-32.
  double UniformReal() { return static_cast<double>(Engine()) * 0x1p-32; }

  // An integer in 0 .. N - 1, for N >= 1.
  uint32_t UniformBelow(uint32_t N) {
    return static_cast<uint32_t>((static_cast<uint64_t>(Engine()) * N) >> 32);
  }

 private:
  std::mt19937 Engine;
};

}  // namespace quorvane
