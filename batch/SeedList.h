// The seeds of a sweep as the user writes them: single seeds and inclusive ranges, separated by
// commas ("1..1000", "3,7,11", "1..5,9"). Every seed is a 32-bit unsigned integer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

// Nullopt, with Error set, for an empty list or item, a reversed range or a value out of range.
std::optional<std::vector<uint32_t>> ParseSeedList(const std::string& Text, std::string& Error);

}  // namespace quorvane
