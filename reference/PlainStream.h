// The one pseudo-random stream, written again from its description: a 32-bit Mersenne Twister, each
// draw of either kind taking exactly one output; a uniform real is the output times 2^-32 and a
// uniform integer below N is (output * N) >> 32.
#pragma once

#include <cstdint>
#include <random>

namespace quorvane::reference {

class TStream {
 public:
  void Seed(uint32_t Value) { Generator.seed(Value); }
  double UniformReal() { return Generator() / 4294967296.0; }
  uint32_t UniformBelow(uint32_t N) { return static_cast<uint32_t>((uint64_t{Generator()} * N) >> 32); }

 private:
  std::mt19937 Generator;
};

}  // namespace quorvane::reference
