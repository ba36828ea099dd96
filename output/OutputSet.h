// All the outputs of one run of quorvane-batch, handled as one set by one rule. Before the work
// every path is checked (Prepare): targets are compared by identity, only regular files are ever
// replaced and only with --force, and a temporary file is created beside each target, which is
// also the test that the place takes new files. During the work the outputs are written under
// their temporary names (tables through Stream, pictures by path). After it (Commit) every output
// and its manifest is finished and flushed first, and only then are they put in place one after
// another, never over a file that appeared meanwhile; if one cannot be, those already in place
// are taken back and every complete output stays under the short name the report prints.
//
// The runner's use:
//
//   TOutputSet Outputs({.Force = Options.Force});
//   const auto Csv = Outputs.Add({"--csv", Options.CsvPath});
//   const auto Pictures = Outputs.Add({.Flag = "--png-dir", .Path = Options.PngDir,
//                                      .Kind = TOutputKind::PictureFolder, .FirstRun = ..., .RunCount = ...,
//                                      .ManifestName = PicturesManifestName(K, N)});
//   if (std::string Problem = Outputs.Prepare(); !Problem.empty()) -> print it, exit 2
//   Outputs.Stream(Csv).Write(...); pictures go to Outputs.WritePath(Pictures) + "/run-<n>-map.png"
//   interrupted or failed work: Outputs.Abandon() -> nothing was written
//   TCommitReport Report = Outputs.Commit(Run); if (!Report.Committed()) -> print Report.Lines, exit 1
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Manifest.h"
#include "NoReplaceMove.h"
#include "OutputStream.h"
#include "OutputTarget.h"
#include "PictureFolder.h"

namespace quorvane {

enum class TOutputKind {
  Table,         // text written through Stream(); "-" sends it to standard output, without a manifest
  Picture,       // one file written by path (WritePath) by a writer of its own
  PictureFolder  // a folder of run pictures (or movies, by Names), written into WritePath()
};

struct TOutputRequest {
  std::string Flag;  // named in every message about this output
  std::string Path;
  TOutputKind Kind = TOutputKind::Table;
  uint64_t HeaderLines = 1;  // Table: the lines before the data rows
  // PictureFolder: the runs whose pictures this process writes, and the manifest's name.
  uint64_t FirstRun = 1, RunCount = 0;
  std::string ManifestName = "manifest.json";
  TRunFileNames Names{};  // PictureFolder: the files of each run
};

struct TOutputRules {
  bool Force = false;
  bool CleanStale = false;  // remove the temporaries of processes no longer running found beside the outputs
  TCommitMethod Method = CommitMethodFromEnvironment();
};

struct TCommitReport {
  enum class TEnd {
    Committed,  // every output and manifest is in place
    Appeared,   // a target appeared during the work: this run lost the race, nothing is in place
    Failed      // an output could not be finished or put in place: nothing of this run is in place
  } End = TEnd::Committed;
  std::vector<std::string> Lines;  // what happened, one message each, naming the flags
  std::vector<std::string> Kept;   // the complete outputs left under their temporary names, as paths
  bool Committed() const { return End == TEnd::Committed; }
};

class TOutputSet {
 public:
  using TId = std::size_t;

  explicit TOutputSet(TOutputRules Rules = {});
  TOutputSet(const TOutputSet&) = delete;
  TOutputSet& operator=(const TOutputSet&) = delete;
  // Abandons a set that was neither committed nor kept after a failed commit.
  ~TOutputSet();

  static constexpr TId None = static_cast<TId>(-1);

  // An output with an empty path is not asked for: it is not added and its id is None.
  TId Add(TOutputRequest Request);

  // Empty when every output can be written; otherwise one line, starting with the flag, and
  // nothing is left behind. Status 2 for the runner.
  std::string Prepare();

  bool ToStandardOutput(TId Id) const;
  // A Table's stream: its temporary file, or standard output.
  TOutputStream& Stream(TId Id);
  // A Picture's temporary file, or a PictureFolder's staging folder, as a path.
  std::string WritePath(TId Id) const;

  // Finishes, describes and puts in place every output; see TCommitReport.
  TCommitReport Commit(const TManifestRun& Run);
  // The work did not end: every temporary file and folder is removed, and no target was touched.
  void Abandon();

  TCommitMethod MethodUsed() const { return Rules.Method; }
  // After Prepare: one line for each folder of the outputs that holds temporaries of processes no
  // longer running, saying what they are and that they were removed (CleanStale) or how to remove them.
  const std::vector<std::string>& StaleNotes() const { return Notes; }

 private:
  struct TFileOutput {
    TFileTarget Target;
    std::string Temporary;  // hidden name beside the target
    std::unique_ptr<TOutputStream> Stream;
    bool Complete = false;
    std::string Kept() const { return Target.Beside(Temporary); }
  };
  struct TEntry {
    TOutputRequest Request;
    bool StandardOutput = false;
    TFileOutput Data, Manifest;
    std::unique_ptr<TPictureFolder> Folder;
  };

  std::string InPictureFolder(const std::string& Path) const;
  void LookForStaleTemporaries();
  std::string Check();
  std::string CheckIdentities();
  std::string Stage();
  std::string Finish(TEntry& Entry, const TManifestRun& Run, const TManifestSet& Set);
  TManifestSet SetDescription() const;
  TCommitReport KeepComplete(TCommitReport Report);
  void RemoveTemporary(TFileOutput& Output);

  TOutputRules Rules;
  std::vector<TEntry> Entries;
  std::vector<std::string> Notes;
  std::string SetId;
  enum class TState { Open, Prepared, Committed, Kept, Abandoned } State = TState::Open;
};

}  // namespace quorvane
