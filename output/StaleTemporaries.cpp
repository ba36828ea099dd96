// The start time makes a process id reused by another process tell apart: the same id with another
// start is another process, and the temporary's owner is gone. Folders are listed through a
// descriptor of their own (the targets' folders are held as O_PATH descriptors, which cannot be
// read), and removal goes one level down only: the layer's own hidden folders hold files only.
#include "StaleTemporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "FileDescriptor.h"
#include "HiddenName.h"
#include "model/QuotedText.h"

namespace quorvane {

namespace {

constexpr std::string_view Prefix = ".quorvane-";

// Field 22 of /proc/PID/stat, the start time in clock ticks after boot; none when unreadable.
std::optional<uint64_t> StartOf(long Process) {
  std::ifstream In("/proc/" + std::to_string(Process) + "/stat");
  std::string Line;
  if (!In || !std::getline(In, Line)) return std::nullopt;
  // The command name, field 2, is in parentheses and may hold spaces: count from the last ')'.
  const std::size_t Close = Line.rfind(')');
  if (Close == std::string::npos) return std::nullopt;
  std::istringstream Fields(Line.substr(Close + 1));
  std::string Field;
  for (int k = 3; k <= 22; ++k)
    if (!(Fields >> Field)) return std::nullopt;
  uint64_t Start = 0;
  const auto [End, Error] = std::from_chars(Field.data(), Field.data() + Field.size(), Start);
  if (Error != std::errc() || End != Field.data() + Field.size()) return std::nullopt;
  return Start;
}

std::string Base36(uint64_t Value) {
  std::string Digits;
  do {
    Digits.insert(Digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[Value % 36]);
    Value /= 36;
  } while (Value > 0);
  return Digits;
}

template <typename TUse>
void ForEachName(int Folder, TUse&& Use) {
  const TFileDescriptor Readable(::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!Readable.IsOpen()) return;
  DIR* Listing = ::fdopendir(::dup(Readable.Get()));
  if (Listing == nullptr) return;
  while (const dirent* Entry = ::readdir(Listing)) {
    const std::string Name = Entry->d_name;
    if (Name != "." && Name != "..") Use(Name);
  }
  ::closedir(Listing);
}

}  // namespace

std::string OwnerTag() {
  static long Process = 0;
  static std::string Tag;
  if (Process != ::getpid()) {
    Process = ::getpid();
    Tag = std::to_string(Process) + "." + Base36(StartOf(Process).value_or(0));
  }
  return Tag;
}

std::optional<TOwner> OwnerOf(std::string_view Name) {
  if (Name.substr(0, Prefix.size()) != Prefix) return std::nullopt;
  Name.remove_prefix(Prefix.size());
  TOwner Owner;
  const auto [AfterId, IdError] = std::from_chars(Name.data(), Name.data() + Name.size(), Owner.Process);
  if (IdError != std::errc() || AfterId == Name.data() || AfterId == Name.data() + Name.size() || *AfterId != '.')
    return std::nullopt;
  const char* Start = AfterId + 1;
  const auto [AfterStart, StartError] = std::from_chars(Start, Name.data() + Name.size(), Owner.Started, 36);
  if (StartError != std::errc() || AfterStart == Start || AfterStart == Name.data() + Name.size() || *AfterStart != '-')
    return std::nullopt;
  return Owner;
}

bool StillRunning(const TOwner& Owner) {
  if (::access("/proc/self/stat", R_OK) != 0) return true;
  const std::optional<uint64_t> Started = StartOf(Owner.Process);
  return Started && *Started == Owner.Started;
}

TStaleTemporaries FindStaleTemporaries(int Folder) {
  TStaleTemporaries Stale;
  ForEachName(Folder, [&](const std::string& Name) {
    const std::optional<TOwner> Owner = OwnerOf(Name);
    if (!Owner || StillRunning(*Owner)) return;
    struct stat Status {};
    if (::fstatat(Folder, Name.c_str(), &Status, AT_SYMLINK_NOFOLLOW) != 0) return;
    Stale.Names.push_back(Name);
    if (S_ISREG(Status.st_mode)) Stale.Bytes += static_cast<uint64_t>(Status.st_size);
    if (S_ISDIR(Status.st_mode)) {
      const TFileDescriptor Inner(::openat(Folder, Name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (Inner.IsOpen())
        ForEachName(Inner.Get(), [&](const std::string& File) {
          struct stat Inside {};
          if (::fstatat(Inner.Get(), File.c_str(), &Inside, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(Inside.st_mode))
            Stale.Bytes += static_cast<uint64_t>(Inside.st_size);
        });
    }
  });
  return Stale;
}

std::string RemoveStaleTemporaries(int Folder, const TStaleTemporaries& Stale) {
  const TFileDescriptor Writable(::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!Writable.IsOpen()) return std::string("cannot open the folder: ") + std::strerror(errno);
  for (const std::string& Name : Stale.Names) {
    // Looked at again: only a temporary whose owner is still gone is removed.
    const std::optional<TOwner> Owner = OwnerOf(Name);
    if (!Owner || StillRunning(*Owner)) continue;
    if (::unlinkat(Writable.Get(), Name.c_str(), 0) == 0 || errno == ENOENT) continue;
    if (errno != EISDIR && errno != EPERM) return "cannot remove " + Quoted(Name) + ": " + std::strerror(errno);
    const TFileDescriptor Inner(::openat(Writable.Get(), Name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!Inner.IsOpen()) return "cannot open " + Quoted(Name) + ": " + std::strerror(errno);
    std::vector<std::string> Files;
    ForEachName(Inner.Get(), [&](const std::string& File) { Files.push_back(File); });
    for (const std::string& File : Files)
      if (::unlinkat(Inner.Get(), File.c_str(), 0) != 0 && errno != ENOENT)
        return "cannot remove " + Quoted(Name + "/" + File) + ": " + std::strerror(errno);
    if (::unlinkat(Writable.Get(), Name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
      return "cannot remove " + Quoted(Name) + ": " + std::strerror(errno);
  }
  return {};
}

}  // namespace quorvane
