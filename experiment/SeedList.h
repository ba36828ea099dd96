// The seeds of a sweep as the user writes them: single seeds and inclusive ranges, separated by
// commas ("1..1000", "3,7,11", "1..5,9"). Every seed is a 32-bit unsigned integer written in
// decimal digits. The list is held as its spans, never expanded, so a range of billions of seeds
// costs a few bytes and the sweep's size is known by arithmetic.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

struct TSeedSpan {
  uint32_t First = 0, Last = 0;  // inclusive
  bool operator==(const TSeedSpan&) const = default;
};

// Seeds in the order given, consecutive ones joined into spans.
std::vector<TSeedSpan> SeedSpans(const std::vector<uint32_t>& Seeds);

class TSeedList {
 public:
  TSeedList() = default;
  TSeedList(std::initializer_list<uint32_t> Seeds);
  explicit TSeedList(const std::vector<uint32_t>& Seeds);

  // Appends First..Last (inclusive); a span that continues the last one is joined to it.
  void Add(uint32_t First, uint32_t Last);

  uint64_t size() const { return Ends.empty() ? 0 : Ends.back(); }
  bool empty() const { return Ends.empty(); }
  uint32_t front() const { return Spans_.front().First; }
  // The Index-th seed, in the order given; found by a binary search over the spans.
  uint32_t operator[](uint64_t Index) const;
  const std::vector<TSeedSpan>& Spans() const { return Spans_; }

  friend bool operator==(const TSeedList& A, const TSeedList& B) { return A.Spans_ == B.Spans_; }
  friend bool operator==(const TSeedList& A, const std::vector<uint32_t>& B) { return A == TSeedList(B); }

 private:
  std::vector<TSeedSpan> Spans_;
  std::vector<uint64_t> Ends;  // seeds up to and including each span
};

// Nullopt, with Error set, for an empty list or item, a reversed range or a value out of range.
std::optional<TSeedList> ParseSeedList(const std::string& Text, std::string& Error);

// Decimal digits only: no sign, no blank, no leading zero except "0" itself, at most Max.
std::optional<uint64_t> ParseDecimal(const std::string& Text, uint64_t Max);

}  // namespace quorvane
