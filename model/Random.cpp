// Clock seeding and the state's words are kept out of the header so that only this file depends on
// <chrono>. The words are those of the standard library's text form of std::mt19937, which saved
// populations have always held.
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

std::vector<uint32_t> TRandom::StateWords() const {
  std::vector<uint32_t> Words(Engine.Words(), Engine.Words() + TMersenneTwister::StateSize);
  Words.push_back(static_cast<uint32_t>(Engine.NextPlace()));
  return Words;
}

bool TRandom::SetStateWords(const std::vector<uint32_t>& Words) {
  // One beyond the words is "the next draw regenerates", the largest place the library writes.
  if (Words.size() != TMersenneTwister::StateSize + 1) return false;
  return Engine.SetState(Words.data(), Words.back());
}

}  // namespace quorvane
