// The file of a saved population: the magic "QVSTATE" and a zero byte, the format's version, the
// payload's length, the payload, and the SHA-256 of the payload. Every field is of fixed width and
// little-endian, so a file reads the same on every machine. A file is decoded whole into a new
// value and checked before anyone sees it: a caller swaps it in only once it is known good, so a
// refused file never leaves a population half loaded. The digest is the caller's (the output layer's
// SHA-256), which keeps this core free of the library that computes it.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "SavedPopulation.h"

namespace quorvane {

inline constexpr uint32_t StateFormatVersion = 1;

// A state file refused: one line saying what is wrong with it.
class TStateFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The SHA-256 of some bytes as 64 lower-case hex digits.
using TStateDigest = std::function<std::string(std::string_view Bytes)>;

// The bytes of Saved's file.
std::string EncodeState(const TSavedPopulation& Saved, const TStateDigest& Digest);

// The population in Bytes, checked whole. Throws TStateFileError: empty, truncated, not a state file
// (wrong magic), written by a newer format, digest not matching, or a payload that is not a
// population (numbers out of range, a state the engine would refuse).
TSavedPopulation DecodeState(std::string_view Bytes, const TStateDigest& Digest);

// The bytes of the file at Path, then decoded; the message names Path. Throws TStateFileError also
// for a folder, a missing or unreadable file.
TSavedPopulation ReadStateFile(const std::string& Path, const TStateDigest& Digest, std::string* Bytes = nullptr);

}  // namespace quorvane
