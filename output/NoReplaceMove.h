// Putting a finished file in place without ever replacing one that appeared meanwhile. The first
// choice is renameat2 with RENAME_NOREPLACE; NFS and several FUSE file systems, exactly where
// clusters write, refuse that flag with EINVAL, so the move falls back to a hard link then unlink,
// and where hard links are not supported either, to claiming the name with an exclusive create and
// renaming over the empty file so claimed. The environment variable QUORVANE_BATCH_COMMIT
// (rename, link or create) picks the first way tried, so that every way is tested on a local disk.
#pragma once

#include <string>

namespace quorvane {

enum class TCommitMethod { Rename, Link, Create };

// The method QUORVANE_BATCH_COMMIT asks for; Rename when it is unset or unknown.
TCommitMethod CommitMethodFromEnvironment();

enum class TMoveResult { Moved, Exists, Failed };

// Moves From in FromFolder to To in ToFolder unless To exists. Method is the first way tried and,
// on return, the way that worked, so that later moves of the same set do not try again what the
// file system refused. Error gets errno when the move failed.
TMoveResult MoveNoReplace(int FromFolder, const std::string& From, int ToFolder, const std::string& To,
                          TCommitMethod& Method, int& Error);

// Whether an errno from link() says the file system has no hard links.
bool NoHardLinks(int Error);

}  // namespace quorvane
