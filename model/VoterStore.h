// The voters, indexed from 1 like every array of the model, in storage that fits the population: the
// window's 10,000 voters from the start (so a model made zero-filled holds the window's arrays, as it
// always has), and more only when a set-up asks for them. A window therefore never pays for the
// million voters the research settings allow; storage grows at a set-up, never during a run, and
// never shrinks, so a reset to fewer voters reuses it.
#pragma once

#include <cstdint>
#include <vector>

namespace quorvane {

struct TVoter {
  int32_t Id = 0;
  int32_t X = 0;  // pixel column of the plane, never clamped
  int32_t Y = 0;  // pixel row of the plane, never clamped
  friend bool operator==(const TVoter&, const TVoter&) = default;
};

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

  friend bool operator==(const TVoterStore&, const TVoterStore&) = default;

 private:
  std::vector<TVoter> Entries;
};

}  // namespace quorvane
