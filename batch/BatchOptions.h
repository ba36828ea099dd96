// The runner's command line. The window's settings become flags that each take one value or a
// comma-separated list, defaulting to the window's selection at start; a sweep is their cross
// product over the seeds. Parsing is CLI11's; a bad value yields one line naming the flag and what
// it accepts, and the caller exits with status 2 before doing any work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Sweep.h"

namespace quorvane {

struct TBatchOptions {
  // The sweep's axes. No seeds: one seed from the clock. Each setting defaults to the window's
  // selection at start: "Unimodal", 5 parties, 50 rounds, "Constant".
  TSweepAxes Axes{{}, {0}, {2}, {1}, {0}};
  int Runs = 1;

  std::string CsvPath;      // one row per run x round x party
  std::string SummaryPath;  // one row per run
  std::string PngDir;       // run-<n>-map.png and run-<n>-chart.png per run
  std::string MapPng;       // the map after the last run
  std::string ChartPng;     // the "Change of Votes" box after the last run
  int Threads = 1;
  uint64_t ShardIndex = 1;  // K of --shard K/N
  uint64_t ShardCount = 1;  // N of --shard K/N
  bool Quiet = false;
  bool Force = false;

  // Without output files the log lines of every run go to standard output.
  bool WritesFiles() const { return !CsvPath.empty() || !SummaryPath.empty() || !PngDir.empty(); }
  bool WritesPictures() const { return !PngDir.empty() || !MapPng.empty() || !ChartPng.empty(); }
};

struct TParseResult {
  enum class TKind { Run, Help, Error } Kind = TKind::Run;
  TBatchOptions Options;
  std::string Message;  // the help text, or the one-line error
};

TParseResult ParseBatchOptions(const std::vector<std::string>& Arguments);

}  // namespace quorvane
