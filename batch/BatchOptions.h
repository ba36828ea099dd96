// The runner's command line: the window's settings as flags, each defaulting to the window's
// selection at start. Parsing is CLI11's; a bad value yields one line naming the flag and what it
// accepts, and the caller exits with status 2 before doing any work.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

struct TBatchOptions {
  std::optional<uint32_t> Seed;  // none: seed from the clock
  int DistributionIndex = 0;     // "Unimodal"
  int PartiesIndex = 2;          // 5 parties
  int RoundsIndex = 1;           // 50 rounds
  int PopularityRule = 0;        // "Constant"
  int Runs = 1;
  std::string MapPng;    // empty: no picture of the map
  std::string ChartPng;  // empty: no picture of the "Change of Votes" chart
};

struct TParseResult {
  enum class TKind { Run, Help, Error } Kind = TKind::Run;
  TBatchOptions Options;
  std::string Message;  // the help text, or the one-line error
};

TParseResult ParseBatchOptions(const std::vector<std::string>& Arguments);

}  // namespace quorvane
