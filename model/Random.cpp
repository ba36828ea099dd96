// Clock seeding and the state's words are kept out of the header so that only this file depends on
// <chrono> and <sstream>. The words go through the library's own text form of the engine, the one
// way the standard gives to read and set its whole state.
#include "Random.h"

#include <chrono>
#include <sstream>

namespace quorvane {

uint32_t TRandom::SeedFromClock() {
  const auto Nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  const auto Value = static_cast<uint32_t>(static_cast<uint64_t>(Nanoseconds.count()));
  Seed(Value);
  return Value;
}

std::vector<uint32_t> TRandom::StateWords() const {
  std::ostringstream Text;
  Text << Engine;
  std::istringstream In(Text.str());
  std::vector<uint32_t> Words;
  uint64_t Word = 0;
  while (In >> Word) Words.push_back(static_cast<uint32_t>(Word));
  return Words;
}

bool TRandom::SetStateWords(const std::vector<uint32_t>& Words) {
  if (Words.size() != StateWords().size()) return false;
  std::ostringstream Text;
  for (std::size_t i = 0; i < Words.size(); ++i) {
    if (i > 0) Text << ' ';
    Text << Words[i];
  }
  std::istringstream In(Text.str());
  std::mt19937 Read;
  In >> Read;
  if (In.fail()) return false;
  // The library reads any place; one beyond the words is its own "next draw regenerates" and the
  // largest it writes, anything larger would read past the words.
  if (Words.back() > std::mt19937::state_size) return false;
  Engine = Read;
  return true;
}

}  // namespace quorvane
