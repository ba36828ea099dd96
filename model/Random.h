// The one pseudo-random stream of the model. It is a 32-bit Mersenne Twister (std::mt19937's stream,
// MersenneTwister.h) so that a seed gives the same stream on every machine, and each draw of either
// kind takes exactly one 32-bit output: a uniform real is next * 2^-32 and a uniform integer below N
// is (next * N) >> 32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "MersenneTwister.h"

namespace quorvane {

class TRandom {
 public:
  void Seed(uint32_t Value) { Engine.Seed(Value); }

  // The low 32 bits of the steady clock's count in nanoseconds; returns the seed used.
  uint32_t SeedFromClock();

  // The generator's whole state as the standard library writes std::mt19937's: the twister's 624
  // words, then its place among them. A saved population keeps it so that its stream goes on where it stood.
  std::vector<uint32_t> StateWords() const;
  // Puts back a state StateWords gave; false, the stream untouched, when Words are not one.
  bool SetStateWords(const std::vector<uint32_t>& Words);

  friend bool operator==(const TRandom&, const TRandom&) = default;

  // The next 32-bit output, as every draw takes it.
  uint32_t NextWord() { return Engine(); }
  // The real in [0, 1) that UniformReal makes of the output Word.
  static double RealOf(uint32_t Word) { return static_cast<double>(Word) * 0x1p-32; }
  // Out[0 .. Count - 1] = the next Count outputs, as that many calls of NextWord give them (faster).
  void Fill(uint32_t* Out, std::size_t Count) { Engine.Fill(Out, Count); }
  // Skips Count outputs, as that many draws would.
  void Discard(unsigned long long Count) { Engine.Discard(Count); }

  // A real in [0, 1) on a grid of 2^-32.
  double UniformReal() { return RealOf(NextWord()); }

  // An integer in 0 .. N - 1, for N >= 1.
  uint32_t UniformBelow(uint32_t N) {
    return static_cast<uint32_t>((static_cast<uint64_t>(Engine()) * N) >> 32);
  }

 private:
  TMersenneTwister Engine;
};

}  // namespace quorvane
