// The voters, indexed from 1 like every array of the model, in storage that fits the population: the
// window's 10,000 voters from the start (so a model made zero-filled holds the window's arrays, as it
// always has), and more only when a set-up asks for them. A window therefore never pays for the
// million voters the research settings allow; storage grows at a set-up, never during a run, and
// never shrinks, so a reset to fewer voters reuses it.
//
// A voter is only its pixel: its Id is its index (the set-up numbers voters 1 .. VoterCount in order),
// so the store is one run of interleaved 32-bit (X, Y) pairs that a front end can hand out as an
// (N, 2) array without copying (Pairs()).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "HugePageAllocator.h"

namespace quorvane {

struct TVoter {
  int32_t X = 0;  // pixel column of the plane, never clamped
  int32_t Y = 0;  // pixel row of the plane, never clamped
  friend bool operator==(const TVoter&, const TVoter&) = default;
};

static_assert(sizeof(TVoter) == 2 * sizeof(int32_t) && std::is_standard_layout_v<TVoter> && offsetof(TVoter, Y) == 4,
              "voters are stored as interleaved (X, Y) pairs");

class TVoterStore {
 public:
  explicit TVoterStore(int32_t Capacity) : Entries(static_cast<std::size_t>(Capacity) + 1) {}

  TVoter& operator[](int32_t i) { return Entries[static_cast<std::size_t>(i)]; }
  const TVoter& operator[](int32_t i) const { return Entries[static_cast<std::size_t>(i)]; }

  // Voters 1 .. Capacity() exist.
  int32_t Capacity() const { return static_cast<int32_t>(Entries.size()) - 1; }
  // Makes voters 1 .. Count exist; the new ones are zero.
  void Reserve(int32_t Count) {
    if (Count > Capacity()) Entries.resize(static_cast<std::size_t>(Count) + 1);
  }

  // Voter 1's X, then its Y, then voter 2's X, ...: 2 * Capacity() values.
  const int32_t* Pairs() const { return &Entries[1].X; }

  friend bool operator==(const TVoterStore&, const TVoterStore&) = default;

 private:
  THugeVector<TVoter> Entries;  // a million voters on huge pages
};

}  // namespace quorvane
