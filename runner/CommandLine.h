// The runner's command line. The experiment's settings become flags made from the settings table
// (SettingsTable.h): an axis takes one value or a comma-separated list, every other setting one
// value, each defaulting as the table says. Beside them stand the runner's own flags: its output
// files, the progress display and --force. Parsing is CLI11's, but every value is read by the
// table's own rules; a bad value yields one line naming the flag, the value and what is accepted,
// and the caller exits with status 2 before any work.
#pragma once

#include <string>
#include <vector>

#include "ProgressBar.h"
#include "experiment/ExperimentSettings.h"
#include "output/MovieEncoder.h"

namespace quorvane {

struct TBatchOptions {
  TExperimentSettings Settings;

  std::string CsvPath;           // one row per run x round x party
  std::string SummaryPath;       // one row per run
  std::string PartySummaryPath;  // one row per run x party
  std::string PngDir;       // run-<n>-map.png and run-<n>-chart.png per run
  std::string MapPng;       // the map after the last run
  std::string ChartPng;     // the "Change of Votes" box after the last run
  std::string Movie;        // every run of the one item in sequence, a frame per round
  std::string MovieDir;     // run-<n>.<ext> per run, n padded to the sweep's width
  std::string MovieFormat = "mp4";  // the extension of the movies in MovieDir
  int Fps = 10;             // frames per second of the movies
  TProgressMode Progress = TProgressMode::Auto;
  bool Force = false;
  bool CleanStale = false;  // remove temporaries of processes no longer running beside the outputs

  // Without output files the log lines of every run go to standard output.
  bool WritesFiles() const {
    return !CsvPath.empty() || !SummaryPath.empty() || !PartySummaryPath.empty() || !PngDir.empty() ||
           !MovieDir.empty();
  }
  // The format of the movies in MovieDir.
  TMovieFormat MovieDirFormat() const { return MovieFormatOf(std::string(".").append(MovieFormat)).value_or(TMovieFormat::Mp4); }
};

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
