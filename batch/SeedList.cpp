// A range is expanded here, so a sweep is a plain list of seeds from then on; a range of a few
// million seeds is still only a few megabytes.
#include "SeedList.h"

#include <charconv>

namespace quorvane {

namespace {

// Expands a comma-separated text of seeds and ranges into one list, in the order written and with
// duplicates kept. ParseSeedList cuts out the items and ParseSeed reads the numbers. The first bad
// item ends the parse with a message and no list.
std::optional<uint32_t> ParseSeed(const std::string& Text) {
  if (Text.empty()) return std::nullopt;
  for (const char Digit : Text)
    if (Digit < '0' || Digit > '9') return std::nullopt;
  uint32_t Value = 0;
  const auto [End, Status] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  // A value past 32 bits, such as 4294967296, passes the digit test but fails here.
  if (Status != std::errc{} || End != Text.data() + Text.size()) return std::nullopt;
  return Value;
}

}  // namespace

std::optional<std::vector<uint32_t>> ParseSeedList(const std::string& Text, std::string& Error) {
  std::vector<uint32_t> Seeds;
  std::size_t Start = 0;
  while (true) {
    const std::size_t Comma = Text.find(',', Start);
    // A trailing comma leaves an empty last item, which ParseSeed rejects.
    const std::string Item = Text.substr(Start, Comma == std::string::npos ? std::string::npos : Comma - Start);
    const std::size_t Dots = Item.find("..");
    if (Dots == std::string::npos) {
      const auto Seed = ParseSeed(Item);
      if (!Seed) {
        Error = "'" + Item + "' is not a seed (0 to 4294967295)";
        return std::nullopt;
      }
      Seeds.push_back(*Seed);
    } else {
      const auto First = ParseSeed(Item.substr(0, Dots));
      const auto Last = ParseSeed(Item.substr(Dots + 2));
      if (!First || !Last) {
        Error = "'" + Item + "' is not a range of seeds A..B (0 to 4294967295)";
        return std::nullopt;
      }
      if (*First > *Last) {
        Error = "'" + Item + "' is a reversed range; write A..B with A <= B";
        return std::nullopt;
      }
      // The limit holds per range: 0..99999999 is exactly 100000000 seeds and passes.
      if (*Last - *First >= 100000000u) {
        Error = "'" + Item + "' has more than 100000000 seeds";
        return std::nullopt;
      }
      // The counter is 64 bits wide because a 32-bit one would wrap after 4294967295 and never end
      // the loop.
      for (uint64_t Seed = *First; Seed <= *Last; ++Seed) Seeds.push_back(static_cast<uint32_t>(Seed));
    }
    if (Comma == std::string::npos) break;
    Start = Comma + 1;
  }
  return Seeds;
}

}  // namespace quorvane
