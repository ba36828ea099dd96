// Where one output will go, pinned down before any work: the folder is opened and held, and the
// target is known by identity rather than by spelling. An existing file is its device and inode,
// so "./a.csv", "dir/../a.csv", a path through a symbolic link to the folder and a hard link all
// name the same file; a new file is the identity of its folder and its name in it. Everything that
// can be told about a path before the work is told here, in words a user can act on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FileDescriptor.h"
#include "model/QuotedText.h"  // Quoted: how every message shows a path

namespace quorvane {

struct TTargetIdentity {
  uint64_t Device = 0, Inode = 0;
  std::string Name;  // empty for something that exists; the new name in folder Device/Inode otherwise
  bool operator==(const TTargetIdentity&) const = default;
};

// A file an output is written to.
struct TFileTarget {
  std::string Path;        // as the user gave it
  std::string FolderPath;  // its folder as given, "." when the path has none
  std::string Name;
  TFileDescriptor Folder;  // the folder, held open (O_PATH)
  TTargetIdentity FolderIdentity;
  bool Exists = false;  // a regular file, or a symbolic link to one, is there now
  TTargetIdentity Identity;

  // A path for messages and for writers that take a path: Other beside the target.
  std::string Beside(std::string_view Other) const;
};

// Empty, with Target filled, when Path can name a file: its folder exists and is a folder, and
// the name is free or a regular file. The name must leave room for ReservedSuffix (a manifest's
// name) within the file system's limit. Otherwise the problem, in words, without the flag.
std::string ResolveFile(const std::string& Path, std::string_view ReservedSuffix, TFileTarget& Target);

// A folder an output is written into; it may still have to be made, with its missing parents.
struct TFolderTarget {
  std::string Path;
  TFileDescriptor Nearest;         // the folder itself, or its nearest ancestor that exists
  std::string NearestPath;         // for messages
  std::vector<std::string> Missing;  // the folders to make below Nearest, outermost first
  TTargetIdentity Identity;        // the folder's own, or Nearest's with the first missing name
};

std::string ResolveFolder(const std::string& Path, TFolderTarget& Target);

// Waits until the names in the folder Folder (any descriptor of it, O_PATH too) are on the disk,
// so that committed outputs survive a power loss; best effort.
void SyncFolder(int Folder);

// Why a file or folder could not be created in the existing folder Folder, in words.
std::string CreateProblem(const std::string& Folder, int Error);

// "a FIFO (named pipe)", "a folder", ... for a file's type bits.
std::string DescribeFileType(unsigned Mode);

// What sits at Name in Folder, as far as --force is concerned: nothing, something it may replace
// (a regular file, or a symbolic link to one), a folder, or anything else, described in What.
struct TOccupant {
  enum class TKind { None, Replaceable, Folder, Other } Kind = TKind::None;
  std::string What;  // "a FIFO (named pipe)", "a symbolic link to a character device", ...
};

TOccupant LookAt(int Folder, const std::string& Name);

}  // namespace quorvane
