// The one pseudo-random stream of the model. It is a 32-bit Mersenne Twister so that a seed gives
// the same stream on every machine, and each draw of either kind takes exactly one 32-bit output:
// a uniform real is next * 2^-32 and a uniform integer below N is (next * N) >> 32.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace quorvane {

class TRandom {
 public:
  void Seed(uint32_t Value) { Engine.seed(Value); }

  // The low 32 bits of the steady clock's count in nanoseconds; returns the seed used.
  uint32_t SeedFromClock();

  // The generator's whole state as the library writes it: the twister's 624 words, then its place
  // among them. A saved population keeps it so that its stream goes on where it stood.
  std::vector<uint32_t> StateWords() const;
  // Puts back a state StateWords gave; false, the stream untouched, when Words are not one.
  bool SetStateWords(const std::vector<uint32_t>& Words);

  friend bool operator==(const TRandom&, const TRandom&) = default;

  // The next 32-bit output, as every draw takes it.
  uint32_t NextWord() { return static_cast<uint32_t>(Engine()); }
  // The real in [0, 1) that UniformReal makes of the output Word.
  static double RealOf(uint32_t Word) { return static_cast<double>(Word) * 0x1p-32; }
  // Skips Count outputs, as that many draws would.
  void Discard(unsigned long long Count) { Engine.discard(Count); }

  // A real in [0, 1) on a grid of 2^-32.
  double UniformReal() { return RealOf(NextWord()); }

  // An integer in 0 .. N - 1, for N >= 1.
  uint32_t UniformBelow(uint32_t N) {
    return static_cast<uint32_t>((static_cast<uint64_t>(Engine()) * N) >> 32);
  }

 private:
  std::mt19937 Engine;
};

}  // namespace quorvane
