// Temporaries outlive a process that is killed outright (kill -9, a power cut) or that kept its
// finished outputs after a failed commit (a full disk). Every hidden name says whose it is, the
// process id and that process's start time, so a later run into the same folder can tell a
// temporary of a process that no longer runs from one of a process still writing: only the former
// are ever reported, and removed only when asked (--clean-stale).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// This process as hidden names carry it: its id and its start time (clock ticks after boot, as
// /proc/PID/stat gives it) in base 36, "4711.k3x9a".
std::string OwnerTag();

struct TOwner {
  long Process = 0;
  uint64_t Started = 0;
};

// The owner a hidden name carries, or nothing for a name made otherwise.
std::optional<TOwner> OwnerOf(std::string_view HiddenName);

// Whether Owner is still running: a process of that id that started at that time. Where this
// cannot be told (no /proc), it is taken to run, so nothing of a live process is ever touched.
bool StillRunning(const TOwner& Owner);

struct TStaleTemporaries {
  std::vector<std::string> Names;  // hidden names in the folder, of owners no longer running
  uint64_t Bytes = 0;              // their size, a folder's files included
};

// The stale temporaries in the folder Folder (any descriptor of it, O_PATH too).
TStaleTemporaries FindStaleTemporaries(int Folder);

// Removes them, a folder with its files. Empty, or the first failure in words.
std::string RemoveStaleTemporaries(int Folder, const TStaleTemporaries& Stale);

}  // namespace quorvane
