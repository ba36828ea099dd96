// The runner's command line. The model's settings become flags that each take one value or a
// comma-separated list, defaulting to the window's selection at start; a sweep is their cross
// product over the seeds. The few settings that hold for the whole sweep (an electorate file,
// given start cells, the stop switch, the cache budget) are single values. Parsing is CLI11's, but every value is read by the runner's own rules
// (whole numbers in decimal digits only, no empty list item); a bad value yields one line naming
// the flag, the value and what is accepted, and the caller exits with status 2 before any work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ProgressBar.h"
#include "experiment/Sweep.h"
#include "model/CellPosition.h"
#include "model/ElectorateFile.h"
#include "model/UtilityCache.h"

namespace quorvane {

// The axes of a command line that gives no setting: no seeds (one from the clock), and the window's
// selection at start, "Unimodal", 10,000 voters, 5 parties, 50 rounds, "Constant". The help names
// these defaults from here.
const TSweepAxes& DefaultAxes();

struct TBatchOptions {
  TSweepAxes Axes = DefaultAxes();
  int Runs = 1;

  // --electorate: the voters as read, and what the manifests say of the file. Axes then holds the
  // distribution FileDistribution and the file's number of voters.
  std::shared_ptr<const TElectorate> Electorate;
  std::string ElectoratePath, ElectorateSha256;
  std::vector<TCellPosition> StartCells;  // --start; empty: drawn
  bool StopWhenStill = false;
  std::size_t CacheBytes = DefaultCacheBytes;  // --cache-mb, for each worker's engine

  std::string CsvPath;           // one row per run x round x party
  std::string SummaryPath;       // one row per run
  std::string PartySummaryPath;  // one row per run x party
  std::string PngDir;       // run-<n>-map.png and run-<n>-chart.png per run
  std::string MapPng;       // the map after the last run
  std::string ChartPng;     // the "Change of Votes" box after the last run
  int Threads = 1;         // every core, at most MaxThreads, unless given
  uint64_t ShardIndex = 1;  // K of --shard K/N
  uint64_t ShardCount = 1;  // N of --shard K/N
  TProgressMode Progress = TProgressMode::Auto;
  bool Force = false;

  // Without output files the log lines of every run go to standard output.
  bool WritesFiles() const {
    return !CsvPath.empty() || !SummaryPath.empty() || !PartySummaryPath.empty() || !PngDir.empty();
  }
  bool WritesPictures() const { return !PngDir.empty() || !MapPng.empty() || !ChartPng.empty(); }
};

constexpr int MaxThreads = 256;
constexpr uint64_t MaxRuns = 1000000;         // --runs
constexpr uint64_t MaxSweepRuns = 1000000000;  // items x --runs
constexpr uint64_t MaxCacheMegabytes = 1048576;  // --cache-mb: 1 TiB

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
