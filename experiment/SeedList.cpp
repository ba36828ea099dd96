// One reading of whole numbers for the whole command line (ParseDecimal), so that a seed, a count
// and a shard follow the same rule.
#include "SeedList.h"

#include <algorithm>

#include "model/QuotedText.h"

namespace quorvane {

// Turns seed texts or vectors into spans and answers for size and position by arithmetic on them.
// Add keeps Spans_ and Ends the same length, with Ends holding running totals, and operator[]
// relies on both. ParseSeedList feeds Add one item at a time and gives up at the first bad one.
TSeedList::TSeedList(std::initializer_list<uint32_t> Seeds) : TSeedList(std::vector<uint32_t>(Seeds)) {}

TSeedList::TSeedList(const std::vector<uint32_t>& Seeds) {
  for (const uint32_t Seed : Seeds) Add(Seed, Seed);
}

void TSeedList::Add(uint32_t First, uint32_t Last) {
  // Counted in 64 bits: the full range 0..4294967295 holds 4294967296 seeds, which 32 bits would
  // wrap to 0. First must not exceed Last.
  const uint64_t Count = uint64_t{Last} - First + 1;
  // Without the UINT32_MAX test, Last + 1 would wrap to 0 and a seed 0 after 4294967295 would be
  // joined as its successor.
  if (!Spans_.empty() && Spans_.back().Last != UINT32_MAX && Spans_.back().Last + 1 == First) {
    Spans_.back().Last = Last;
    Ends.back() += Count;
    return;
  }
  Spans_.push_back({First, Last});
  Ends.push_back(size() + Count);
}

uint32_t TSeedList::operator[](uint64_t Index) const {
  // For "1..5,9" Ends is {5, 6}: index 5 finds the first end above 5, which is span 1, takes off
  // the 5 seeds before it and gives 9. Index must be less than size().
  const std::size_t Span = static_cast<std::size_t>(std::upper_bound(Ends.begin(), Ends.end(), Index) - Ends.begin());
  const uint64_t Before = Span == 0 ? 0 : Ends[Span - 1];
  return static_cast<uint32_t>(Spans_[Span].First + (Index - Before));
}

std::optional<uint64_t> ParseDecimal(const std::string& Text, uint64_t Max) {
  if (Text.empty() || Text.size() > 20 || (Text.size() > 1 && Text[0] == '0')) return std::nullopt;
  uint64_t Value = 0;
  for (const char Digit : Text) {
    if (Digit < '0' || Digit > '9') return std::nullopt;
    const uint64_t D = static_cast<uint64_t>(Digit - '0');
    // Tested before multiplying, so Value cannot overflow. With Max 255 and Value 25, a next digit
    // 5 passes (25 <= 25) and 6 does not (25 > 24).
    if (Value > (Max - D) / 10) return std::nullopt;
    Value = Value * 10 + D;
  }
  return Value;
}

std::optional<TSeedList> ParseSeedList(const std::string& Text, std::string& Error) {
  constexpr const char* Accepted = " (0 to 4294967295 in decimal digits, no sign or leading zero)";
  const auto Seed = [](const std::string& Item) { return ParseDecimal(Item, UINT32_MAX); };
  TSeedList Seeds;
  std::size_t Start = 0;
  while (true) {
    const std::size_t Comma = Text.find(',', Start);
    const std::string Item = Text.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
    const std::size_t Dots = Item.find("..");
    if (Dots == std::string::npos) {
      const auto One = Seed(Item);
      if (!One) {
        Error = Quoted(Item) + " is not a seed" + Accepted;
        return std::nullopt;
      }
      Seeds.Add(static_cast<uint32_t>(*One), static_cast<uint32_t>(*One));
    } else {
      const auto First = Seed(Item.substr(0, Dots));
      const auto Last = Seed(Item.substr(Dots + 2));
      if (!First || !Last) {
        Error = Quoted(Item) + " is not a range of seeds A..B" + Accepted;
        return std::nullopt;
      }
      if (*First > *Last) {
        Error = Quoted(Item) + " is a reversed range; write A..B with A <= B";
        return std::nullopt;
      }
      Seeds.Add(static_cast<uint32_t>(*First), static_cast<uint32_t>(*Last));
    }
    // Leaving only after an item with no comma behind it means "3," has a second, empty item,
    // which is refused.
    if (Comma == std::string::npos) break;
    Start = Comma + 1;
  }
  return Seeds;
}

std::vector<TSeedSpan> SeedSpans(const std::vector<uint32_t>& Seeds) {
  std::vector<TSeedSpan> Spans;
  for (uint32_t Seed : Seeds) {
    if (!Spans.empty() && Spans.back().Last != UINT32_MAX && Spans.back().Last + 1 == Seed) Spans.back().Last = Seed;
    else Spans.push_back({Seed, Seed});
  }
  return Spans;
}

}  // namespace quorvane
