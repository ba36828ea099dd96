// The end of the runner's pipeline: each item's output, in sweep order, put where the options send
// it. The log lines go to standard output, the rows to the CSV and summary files (whole or not at
// all), a picture of the last run that could not be written is reported and remembered, and the
// progress bar moves on. It owns the output files from opening to committing or discarding them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "AtomicFile.h"
#include "BatchOptions.h"
#include "ProgressBar.h"
#include "SweepRunner.h"

namespace quorvane {

class TSweepWriter {
 public:
  // Log: where the log lines go. Report: prints one error line that does not stop the sweep.
  // Progress: where the progress bar is drawn when it is a terminal; TotalRuns is its 100 %.
  TSweepWriter(const TBatchOptions& Options, std::FILE* Log, std::function<void(const std::string&)> Report,
               std::FILE* Progress, uint64_t TotalRuns);

  // Opens the CSV and summary files asked for and writes their headers; false, with Error, when one
  // cannot be made.
  bool Open(std::string& Error);
  // One item's output. False, with Error, when the log or a file cannot take it: the sweep stops.
  bool Write(const TItemOutput& Output, std::string& Error);
  // Ends the progress line, so that later messages start on a line of their own.
  void FinishProgress() { ProgressBar.Finish(); }
  // After the whole sweep: the files renamed into place.
  bool Commit(std::string& Error);
  // After a cancelled or failed sweep: the temporary files removed, the targets left as they were.
  void Discard();

  // False once a picture of the last run could not be written.
  bool PicturesWritten() const { return AllPicturesWritten; }

 private:
  const TBatchOptions& Options;
  std::FILE* Log;
  std::function<void(const std::string&)> Report;
  TProgressBar ProgressBar;
  TAtomicFile Csv, Summary;
  uint64_t RunsDone = 0;
  bool AllPicturesWritten = true;
};

}  // namespace quorvane
