// The regeneration is written as three plain loops over 32-bit words with the feedback bit turned
// into a mask rather than a branch, so the compiler vectorizes them: the first loop reads only words
// not yet rewritten (i + 1 and i + 397), the second reads words rewritten 227 places before, far more
// than a vector's width. Seeding and skipping follow the library's own steps, so that the place of
// the next word, which the state's text holds, is the same as the library's after every call.
#include "MersenneTwister.h"

#include <algorithm>

namespace quorvane {

namespace {

constexpr int N = TMersenneTwister::StateSize;
constexpr int M = 397;
constexpr uint32_t Upper = 0x80000000u;
constexpr uint32_t Lower = 0x7fffffffu;
constexpr uint32_t Matrix = 0x9908b0dfu;

inline uint32_t Mixed(uint32_t Far, uint32_t Here, uint32_t Next) {
  const uint32_t y = (Here & Upper) | (Next & Lower);
  return Far ^ (y >> 1) ^ ((0u - (y & 1u)) & Matrix);
}

}  // namespace

void TMersenneTwister::Seed(uint32_t Value) {
  State[0] = Value;
  for (int i = 1; i < N; ++i) State[i] = 1812433253u * (State[i - 1] ^ (State[i - 1] >> 30)) + static_cast<uint32_t>(i);
  Place = N;
}

void TMersenneTwister::Twist() {
  for (int i = 0; i < N - M; ++i) State[i] = Mixed(State[i + M], State[i], State[i + 1]);
  for (int i = N - M; i < N - 1; ++i) State[i] = Mixed(State[i + M - N], State[i], State[i + 1]);
  State[N - 1] = Mixed(State[M - 1], State[N - 1], State[0]);
  Place = 0;
}

void TMersenneTwister::Fill(uint32_t* Out, std::size_t Count) {
  while (Count > 0) {
    if (Place >= N) Twist();
    const int Take = static_cast<int>(std::min<std::size_t>(Count, static_cast<std::size_t>(N - Place)));
    const uint32_t* From = State + Place;
    for (int k = 0; k < Take; ++k) Out[k] = Temper(From[k]);
    Place += Take;
    Out += Take;
    Count -= static_cast<std::size_t>(Take);
  }
}

void TMersenneTwister::Discard(unsigned long long Count) {
  while (Count > static_cast<unsigned long long>(N - Place)) {
    Count -= static_cast<unsigned long long>(N - Place);
    Twist();
  }
  Place += static_cast<int>(Count);
}

bool TMersenneTwister::SetState(const uint32_t* Words, uint32_t NewPlace) {
  if (NewPlace > static_cast<uint32_t>(N)) return false;
  std::copy(Words, Words + N, State);
  Place = static_cast<int>(NewPlace);
  return true;
}

bool operator==(const TMersenneTwister& A, const TMersenneTwister& B) {
  return A.Place == B.Place && std::equal(A.State, A.State + N, B.State);
}

}  // namespace quorvane
