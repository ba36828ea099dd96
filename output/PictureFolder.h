// The pictures of a sweep (--png-dir) as one output: they are drawn into a hidden staging folder
// inside the target, named per process because the shards of a sweep may share a target, and
// moved into the target only when the work is done, under the same no-replace rule as the files
// (with --force, an existing picture is replaced file by file). An interrupted or failed sweep
// leaves no picture in the target, and a folder this run made is removed again if it is empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CommitSequence.h"
#include "FileDescriptor.h"
#include "OutputTarget.h"

namespace quorvane {

// The names a folder of run files gives the files of run n (numbered from 1): run-<n><suffix> for
// each suffix, n padded with zeros to Width digits (0: not padded) so that a listing sorts by run.
struct TRunFileNames {
  std::vector<std::string> Suffixes{"-map.png", "-chart.png"};
  int Width = 0;

  std::string Name(uint64_t Run, std::size_t Suffix) const;
  // The run a name of this form belongs to, 0 for a name of another form.
  uint64_t RunOf(const std::string& Name) const;
};

class TPictureFolder {
 public:
  TPictureFolder() = default;
  TPictureFolder(const TPictureFolder&) = delete;
  TPictureFolder& operator=(const TPictureFolder&) = delete;
  ~TPictureFolder() { Abandon(); }

  // The names the sweep gives the pictures of run Run (numbered from 1).
  static std::string MapName(uint64_t Run);
  static std::string ChartName(uint64_t Run);

  // Checks, without changing anything, that Path can take the files of runs FirstRun ...
  // FirstRun + RunCount - 1, named as Names says, and the manifest ManifestName. Empty, or the
  // problem in words.
  std::string Check(const std::string& Path, bool Force, uint64_t FirstRun, uint64_t RunCount,
                    const std::string& ManifestName, const TRunFileNames& Names = {});
  // Makes the missing folders and the staging folder. Empty, or the problem in words.
  std::string Stage();

  const TTargetIdentity& Identity() const { return Target.Identity; }
  // Whether a file named Name in the folder FolderIdentity would be one of this output's files.
  bool Claims(const TTargetIdentity& FolderIdentity, const std::string& Name) const;
  // Where the sweep writes the pictures until they are committed.
  std::string StagingPath() const;
  const std::string& Path() const { return Target.Path; }
  // The folder, held open, when it exists already; -1 before Stage makes it.
  int ExistingFolder() const { return Target.Missing.empty() ? Target.Nearest.Get() : -1; }

  // The pictures in the staging folder, read back: their number and their list's SHA-256 (see
  // PictureListDigest). False, with Problem, when one cannot be read.
  bool Seal(uint64_t& Count, std::string& Digest, std::string& Problem);
  // Writes the manifest into the staging folder. False, with Problem, when it cannot.
  bool WriteManifest(const std::string& Text, std::string& Problem);
  // The moves of the pictures, and separately of the manifest, so that it can go last.
  void AddPictureMoves(TCommitSequence& Sequence) const;
  void AddManifestMove(TCommitSequence& Sequence) const;

  // After a commit: the emptied staging folder is removed.
  void Finish();
  // After a failed commit: the staging folder stays, with every picture, for the user.
  void Keep() { Kept = true; }
  // Interrupted or failed work: the staging folder and the folders this run made are removed.
  void Abandon();

 private:
  TCommitStep Step(const std::string& Name) const;

  TFolderTarget Target;
  bool Force = false;
  uint64_t FirstRun = 0, RunCount = 0;
  std::string ManifestName;
  TRunFileNames Names;
  std::vector<std::string> Pictures;  // found by Seal, sorted
  TFileDescriptor Folder;             // the target folder, once it exists
  TFileDescriptor Staging;
  std::string StagingName;
  std::vector<std::string> Made;  // folders this run made, outermost first, as paths
  bool Kept = false;
};

}  // namespace quorvane
