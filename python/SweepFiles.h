// A sweep for the package written to the runner's files instead of arrays: each table asked for
// goes into one folder, under the runner's output rule (checked before the work, written whole
// under a hidden name, committed with its manifest only when the sweep is done), row by row as the
// items come, so a sweep of any length runs in the memory of a few items. The files' bytes are
// the runner's for the same settings; only the manifests say who asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SweepHeartbeat.h"
#include "SweepTables.h"
#include "experiment/ExperimentSettings.h"

namespace quorvane {

struct TSweepFilesRequest {
  std::string Folder;  // must exist
  TTablesWanted Wanted;
  bool Force = false;  // replace files of an earlier sweep
  bool CleanStale = false;  // remove temporaries of processes no longer running found beside the files
  // How the package was called, for the manifests' command_line: the call's name first.
  std::vector<std::string> Call;
};

struct TSweepFiles {
  // The paths written, Folder/<table>.csv (<table>-K-of-N.csv for shard K of N > 1); empty for a
  // table not asked for.
  std::string Rows, Summary, PartySummary;
  uint64_t RunCount = 0;  // the runs of the slice asked for
  // One line for each folder holding temporaries of processes no longer running: what they are, and
  // that they were removed or how to remove them (clean_stale=True), in the package's words.
  std::vector<std::string> StaleNotes;
};

// Runs the slice Settings describe into files. A file that cannot be made is refused before any
// run: Problem is then set (one line, naming the table) and nothing was written. Otherwise as
// RunSweepTables; on failure or cancellation no file is left behind.
TSweepEnd RunSweepFiles(TExperimentSettings Settings, const TSweepFilesRequest& Request, TSweepFiles& Files,
                        const TSweepHeartbeat& Heartbeat, std::string& Problem, std::string& Error);

}  // namespace quorvane
