// The runner's command line. The window's settings become flags that each take one value or a
// comma-separated list, defaulting to the window's selection at start; a sweep is their cross
// product over the seeds. Parsing is CLI11's, but every value is read by the runner's own rules
// (whole numbers in decimal digits only, no empty list item); a bad value yields one line naming
// the flag, the value and what is accepted, and the caller exits with status 2 before any work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ProgressBar.h"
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
  int Threads = 1;         // every core, at most MaxThreads, unless given
  uint64_t ShardIndex = 1;  // K of --shard K/N
  uint64_t ShardCount = 1;  // N of --shard K/N
  TProgressMode Progress = TProgressMode::Auto;
  bool Force = false;

  // Without output files the log lines of every run go to standard output.
  bool WritesFiles() const { return !CsvPath.empty() || !SummaryPath.empty() || !PngDir.empty(); }
  bool WritesPictures() const { return !PngDir.empty() || !MapPng.empty() || !ChartPng.empty(); }
};

constexpr int MaxThreads = 256;
constexpr uint64_t MaxRuns = 1000000;         // --runs
constexpr uint64_t MaxSweepRuns = 1000000000;  // items x --runs

struct TParseResult {
  enum class TKind { Run, Help, Version, Error } Kind = TKind::Run;
  TBatchOptions Options;
  std::string Message;  // the help text, or the one-line error
};

TParseResult ParseBatchOptions(const std::vector<std::string>& Arguments);

// Whether -h or --help is on the line before any "--": help wins over anything else on the line,
// even over what cannot be read.
bool AsksForHelp(const std::vector<std::string>& Arguments);

}  // namespace quorvane
