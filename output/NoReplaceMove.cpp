// Each way answers EEXIST itself when the target is taken, in one system call, so no check can go
// stale between looking and moving.
#include "NoReplaceMove.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

TCommitMethod CommitMethodFromEnvironment() {
  const char* Value = std::getenv("QUORVANE_BATCH_COMMIT");
  const std::string_view Method = Value == nullptr ? "" : Value;
  if (Method == "link") return TCommitMethod::Link;
  if (Method == "create") return TCommitMethod::Create;
  return TCommitMethod::Rename;
}

bool NoHardLinks(int Error) { return Error == EPERM || Error == EOPNOTSUPP || Error == ENOSYS; }

TMoveResult MoveNoReplace(int FromFolder, const std::string& From, int ToFolder, const std::string& To,
                          TCommitMethod& Method, int& Error) {
  const auto Result = [&](int Code) {
    Error = Code;
    return Code == EEXIST ? TMoveResult::Exists : TMoveResult::Failed;
  };
  if (Method == TCommitMethod::Rename) {
    if (::renameat2(FromFolder, From.c_str(), ToFolder, To.c_str(), RENAME_NOREPLACE) == 0) return TMoveResult::Moved;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return Result(errno);
    Method = TCommitMethod::Link;
  }
  if (Method == TCommitMethod::Link) {
    if (::linkat(FromFolder, From.c_str(), ToFolder, To.c_str(), 0) == 0) {
      ::unlinkat(FromFolder, From.c_str(), 0);
      return TMoveResult::Moved;
    }
    if (!NoHardLinks(errno)) return Result(errno);
    Method = TCommitMethod::Create;
  }
  const int Claim = ::openat(ToFolder, To.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (Claim < 0) return Result(errno);
  struct stat Claimed {};
  const bool Known = ::fstat(Claim, &Claimed) == 0;
  ::close(Claim);
  if (::renameat(FromFolder, From.c_str(), ToFolder, To.c_str()) == 0) return TMoveResult::Moved;
  const int Code = errno;
  // Give the name back, but only if it still holds the empty file claimed above.
  struct stat Now {};
  if (Known && ::fstatat(ToFolder, To.c_str(), &Now, AT_SYMLINK_NOFOLLOW) == 0 && Now.st_dev == Claimed.st_dev &&
      Now.st_ino == Claimed.st_ino)
    ::unlinkat(ToFolder, To.c_str(), 0);
  return Result(Code);
}

}  // namespace quorvane
