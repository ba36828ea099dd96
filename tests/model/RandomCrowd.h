// Voters scattered at random over a square of pixels, for tests that need a crowd of a given size and
// spread without caring how it was drawn: a seeded std::mt19937, so the same crowd every time.
#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace quorvane::testing {

// Count voter pixels drawn uniformly from [Low, High] both ways.
inline std::vector<std::pair<int, int>> RandomCrowd(uint32_t Seed, int Count, int Low, int High) {
  std::mt19937 Draw(Seed);
  const auto Span = static_cast<uint32_t>(High - Low + 1);
  std::vector<std::pair<int, int>> Voters;
  for (int k = 0; k < Count; ++k)
    Voters.push_back({Low + static_cast<int>(Draw() % Span), Low + static_cast<int>(Draw() % Span)});
  return Voters;
}

}  // namespace quorvane::testing
