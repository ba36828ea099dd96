// The 32-bit Mersenne Twister (MT19937 of Matsumoto and Nishimura, 1998), word for word the stream of
// the standard library's std::mt19937, with the same seeding and the same text of its state (624
// words, then the place of the next word), so saved generators read either way.
//
// Why not std::mt19937 itself: it hands out one word per call from 64-bit state words, about 6 ns a
// word here, and a million voters' set-up takes five million words from the one stream, which no
// other thread can make. This engine keeps 32-bit words and regenerates and tempers them 624 at a
// time in plain loops the compiler turns into vector code, and Fill hands out a whole run of words
// at once; the words are the same (tests/model/MersenneTwisterTest.cpp holds it to the library's).
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane {

class TMersenneTwister {
 public:
  static constexpr int StateSize = 624;

  TMersenneTwister() { Seed(5489u); }  // the library's default seed

  void Seed(uint32_t Value);

  uint32_t operator()() {
    if (Place >= StateSize) Twist();
    return Temper(State[Place++]);
  }

  // Out[0 .. Count - 1] = the next Count words.
  void Fill(uint32_t* Out, std::size_t Count);

  // Skips Count words.
  void Discard(unsigned long long Count);

  // The state as the library's text form holds it: State[0 .. 623], then Place (624 = the next word
  // regenerates first).
  const uint32_t* Words() const { return State; }
  int NextPlace() const { return Place; }
  // Puts a state back; false, untouched, when Place is beyond StateSize.
  bool SetState(const uint32_t* Words, uint32_t NewPlace);

  friend bool operator==(const TMersenneTwister& A, const TMersenneTwister& B);

 private:
  static uint32_t Temper(uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    return y ^ (y >> 18);
  }

  // Regenerates all 624 words; Place = 0.
  void Twist();

  uint32_t State[StateSize];
  int Place = StateSize;
};

}  // namespace quorvane
