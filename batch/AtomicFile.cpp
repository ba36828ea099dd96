// mkstemp makes the temporary name unique and the file private; the final file gets the ordinary
// permissions (0666 less the umask) just before it is renamed into place.
#include "AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quorvane {

namespace {

// Streams text into a uniquely named temporary file in the target's folder and renames it over the
// target at the end. Open must succeed before Write or Commit can do anything. A short write sets
// Failed, which makes later writes return false and keeps Commit from renaming. Commit and Discard
// both leave File null and Temporary empty, so the Discard in the destructor then has nothing to
// remove.
mode_t FileMode() {
  static const mode_t Mode = [] {
    // The umask can only be read by setting it, so it is put back at once; 022 gives mode 0644.
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    return static_cast<mode_t>(0666 & ~Mask);
  }();
  return Mode;
}

}  // namespace

bool TAtomicFile::Open(const std::string& Path, std::string& Error) {
  Discard();
  FileMode();
  const std::filesystem::path TargetPath(Path);
  // rename cannot cross file systems, hence the target's own folder; a bare "out.csv" has no
  // parent and uses ".".
  const std::filesystem::path Folder = TargetPath.has_parent_path() ? TargetPath.parent_path() : ".";
  std::string Name = ".";
  Name.append(TargetPath.filename().string()).append(".tmp.XXXXXX");
  const std::string Template = (Folder / Name).string();
  std::vector<char> Writable(Template.begin(), Template.end());
  Writable.push_back('\0');
  const int Descriptor = ::mkstemp(Writable.data());
  if (Descriptor < 0) {
    Error = "cannot write '" + Path + "': " + std::strerror(errno);
    return false;
  }
  File = ::fdopen(Descriptor, "wb");
  if (File == nullptr) {
    Error = "cannot write '" + Path + "': " + std::strerror(errno);
    ::close(Descriptor);
    ::unlink(Writable.data());
    return false;
  }
  Target = Path;
  Temporary = Writable.data();
  Failed = false;
  return true;
}

bool TAtomicFile::Write(std::string_view Text) {
  if (File == nullptr || Failed) return false;
  if (std::fwrite(Text.data(), 1, Text.size(), File) != Text.size()) Failed = true;
  return !Failed;
}

bool TAtomicFile::Commit(std::string& Error) {
  if (File == nullptr) return false;
  bool Good = !Failed && std::fflush(File) == 0 && ::fchmod(::fileno(File), FileMode()) == 0;
  const int Code = errno;
  // fclose stands first so that the stream is closed even when Good is already false.
  Good = (std::fclose(File) == 0) && Good;
  File = nullptr;
  if (Good && ::rename(Temporary.c_str(), Target.c_str()) == 0) {
    Temporary.clear();
    return true;
  }
  Error = "cannot write '" + Target + "': " + std::strerror(Code != 0 ? Code : errno);
  ::unlink(Temporary.c_str());
  Temporary.clear();
  return false;
}

void TAtomicFile::Discard() {
  if (File != nullptr) {
    std::fclose(File);
    File = nullptr;
  }
  if (!Temporary.empty()) {
    ::unlink(Temporary.c_str());
    Temporary.clear();
  }
}

}  // namespace quorvane
