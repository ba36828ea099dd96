// The short hidden names the output layer gives its temporary files, staging folders and backups:
// ".quorvane-", the owner (the process id and its start time, StaleTemporaries.h), "-" and six
// random characters, then the target's extension when it is short. They are hidden so that a glob
// such as part-*.csv never picks up a file still being written, short enough that a target name of
// the longest allowed length still leaves room, they say whose they are so that one left by a dead
// process can be found, and they keep the extension so that a file kept after a failed commit opens
// in the right program.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// True for names this layer makes, so that listings can skip them.
bool IsHiddenName(std::string_view Name);

// The extension kept in hidden names made for Target: ".csv" for "runs.csv", empty when there is
// none or it is longer than 12 bytes.
std::string ShortExtension(std::string_view Target);

// Creates an empty file (mode 0666 less the umask) under a fresh hidden name in Folder, opened
// for writing. Returns the descriptor, or -1 with errno set; Name gets the name used.
int CreateHiddenFile(int Folder, std::string_view Extension, std::string& Name);

// Creates a private folder under a fresh hidden name in Folder. 0, or -1 with errno set.
int CreateHiddenFolder(int Folder, std::string& Name);

// Gives the file Existing in Folder a second name, fresh and hidden, in the same folder.
// 0, or -1 with errno set (EPERM or EOPNOTSUPP where the file system has no hard links).
int LinkHidden(int Folder, const std::string& Existing, std::string& Name);

}  // namespace quorvane
