// Paths are walked one folder at a time with openat, so that the first component that is missing
// or is not a folder can be named, which a single open() cannot tell. ".." is resolved by the
// kernel from the folder actually reached, exactly as a whole-path open would resolve it.
#include "OutputTarget.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

// Both resolvers work on this form. ".." stays a component because only the kernel can tell where
// it leads once symbolic links are involved.
struct TSplitPath {
  bool Absolute = false;
  std::vector<std::string> Components;  // without empty and "." components
};

// "/a//b/./c" gives Absolute with a, b, c. A trailing slash or "/." leaves no trace here, so a
// caller that cares must look at the raw path.
TSplitPath Split(const std::string& Path) {
  TSplitPath Split;
  Split.Absolute = !Path.empty() && Path.front() == '/';
  std::size_t Start = 0;
  // Start may equal the size, where find and substr are still valid and give an empty part; the
  // next Start is then past the end and the loop stops.
  while (Start <= Path.size()) {
    std::size_t End = Path.find('/', Start);
    if (End == std::string::npos) End = Path.size();
    const std::string Part = Path.substr(Start, End - Start);
    if (!Part.empty() && Part != ".") Split.Components.push_back(Part);
    Start = End + 1;
  }
  return Split;
}

// Rebuilds the first Count components; Count must not exceed their number. With a, b, c and Count
// 2 the text is "a/b", or "/a/b" when absolute; Count 0 gives "." or "/".
std::string Join(const TSplitPath& Path, std::size_t Count) {
  std::string Text = Path.Absolute ? "/" : "";
  for (std::size_t i = 0; i < Count; ++i) {
    if (i > 0) Text.push_back('/');
    Text.append(Path.Components[i]);
  }
  return Text.empty() ? "." : Text;
}

// Name stays empty for something that exists, so an existing file never compares equal to a new
// name in a folder.
TTargetIdentity IdentityOf(const struct stat& Status, std::string Name = {}) {
  return {static_cast<uint64_t>(Status.st_dev), static_cast<uint64_t>(Status.st_ino), std::move(Name)};
}

// fpathconf returns -1 both on an error and when there is no fixed limit; 255 stands in for
// either.
std::size_t NameLimit(int Folder) {
  const long Limit = ::fpathconf(Folder, _PC_NAME_MAX);
  return Limit > 0 ? static_cast<std::size_t>(Limit) : 255;
}

// Empty when Name, with ReservedSuffix after it, fits the limit of the file system of Folder.
std::string LongNameProblem(int Folder, const std::string& Name, std::string_view ReservedSuffix = {}) {
  const std::size_t Limit = NameLimit(Folder);
  // With a limit of 255 and a suffix of 14 bytes, a name of 241 bytes passes and one of 242 is
  // refused.
  if (Name.size() + ReservedSuffix.size() <= Limit) return {};
  std::string Problem = "the name " + Quoted(Name.substr(0, 40) + "...") + " is " + std::to_string(Name.size()) +
                        " bytes long; a name can have at most " + std::to_string(Limit - ReservedSuffix.size()) + " bytes";
  if (!ReservedSuffix.empty()) Problem += ", leaving room for " + Quoted(ReservedSuffix) + " in its manifest's name";
  return Problem;
}

// The folders of Path, entered one after another from "/" or ".". Stops at the first component
// that cannot be entered: Entered tells how many were, Error why (0 when all were).
struct TWalk {
  TFileDescriptor Folder;
  std::size_t Entered = 0;
  int Error = 0;
};

// Enters the first Count components. On a failure Folder still holds the last folder reached,
// which WalkProblem inspects and ResolveFolder takes as the nearest existing ancestor.
TWalk Walk(const TSplitPath& Path, std::size_t Count) {
  TWalk Walk;
  // O_PATH needs no read permission on the folder itself, so a folder that can be entered but not
  // listed still works.
  Walk.Folder.Reset(::open(Path.Absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!Walk.Folder.IsOpen()) {
    Walk.Error = errno;
    return Walk;
  }
  // Entered grows only after a successful step, so on a failure Components[Entered] is the
  // component that failed.
  for (; Walk.Entered < Count; ++Walk.Entered) {
    const int Next = ::openat(Walk.Folder.Get(), Path.Components[Walk.Entered].c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (Next < 0) {
      Walk.Error = errno;
      return Walk;
    }
    Walk.Folder.Reset(Next);
  }
  return Walk;
}

// Why the component after the walk's end could not be entered.
std::string WalkProblem(const TSplitPath& Path, const TWalk& Walk) {
  if (!Walk.Folder.IsOpen()) return std::string("cannot open the working folder: ") + std::strerror(Walk.Error);
  const std::string Failed = Quoted(Join(Path, Walk.Entered + 1));
  if (Walk.Error == ENOENT) return "the folder " + Failed + " does not exist";
  if (Walk.Error == ENOTDIR) {
    struct stat Status {};
    // Follows symbolic links as the failed openat did, so the message describes what the link
    // leads to.
    if (Walk.Folder.IsOpen() && ::fstatat(Walk.Folder.Get(), Path.Components[Walk.Entered].c_str(), &Status, 0) == 0)
      return Failed + " is " + DescribeFileType(Status.st_mode) + ", not a folder";
    return Failed + " is not a folder";
  }
  if (Walk.Error == ENAMETOOLONG) {
    // ENAMETOOLONG can concern one component or the whole path; when this component fits the
    // limit, the path as a whole is blamed.
    const std::string Problem = LongNameProblem(Walk.Folder.Get(), Path.Components[Walk.Entered]);
    return Problem.empty() ? "the path " + Quoted(Join(Path, Path.Components.size())) + " is too long" : Problem;
  }
  if (Walk.Error == EACCES) return "cannot enter the folder " + Failed + ": " + std::strerror(Walk.Error);
  return "cannot open the folder " + Failed + ": " + std::strerror(Walk.Error);
}

}  // namespace

void SyncFolder(int Folder) {
  // fsync refuses an O_PATH descriptor, so the same folder is opened again for reading through
  // ".". If that fails, for instance without read permission, nothing is synced and the caller is
  // not told.
  const TFileDescriptor Readable(::openat(Folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (Readable.IsOpen()) ::fsync(Readable.Get());
}

std::string CreateProblem(const std::string& Folder, int Error) {
  // The folder is known to exist, so ENOENT here does not mean a missing parent: /proc, for one,
  // answers a create this way.
  if (Error == ENOENT) return "the folder " + Quoted(Folder) + " does not take new files";
  if (Error == EROFS) return "cannot write into the folder " + Quoted(Folder) + ": it is on a read-only file system";
  return "cannot write into the folder " + Quoted(Folder) + ": " + std::strerror(Error);
}

std::string DescribeFileType(unsigned Mode) {
  switch (Mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a folder";
    case S_IFIFO: return "a FIFO (named pipe)";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    case S_IFLNK: return "a symbolic link";
    default: return "a special file";
  }
}

TOccupant LookAt(int Folder, const std::string& Name) {
  using TKind = TOccupant::TKind;
  struct stat Status {};
  // The first look does not follow a link, so a dangling link is told apart from a free name.
  // Errors other than ENOENT become Other, which makes ResolveFile refuse the path instead of
  // taking it as free.
  if (::fstatat(Folder, Name.c_str(), &Status, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return {};
    return {TKind::Other, std::string("something that cannot be looked at (") + std::strerror(errno) + ")"};
  }
  std::string Prefix;
  if (S_ISLNK(Status.st_mode)) {
    // Overwrites Status with that of the link's target, so the kind below is the target's: a link
    // to a folder is Folder, a link to /dev/null is Other.
    if (::fstatat(Folder, Name.c_str(), &Status, 0) != 0)
      return {TKind::Other, errno == ENOENT ? "a symbolic link to nothing" : "a symbolic link that cannot be followed"};
    Prefix = "a symbolic link to ";
  }
  const TKind Kind = S_ISREG(Status.st_mode) ? TKind::Replaceable : S_ISDIR(Status.st_mode) ? TKind::Folder : TKind::Other;
  return {Kind, Prefix + DescribeFileType(Status.st_mode)};
}

// FolderPath must already be set by ResolveFile, which never leaves it empty; back() relies on
// that. "out" gives "out/x", "/" gives "/x", and "." gives plain "x".
std::string TFileTarget::Beside(std::string_view Other) const {
  if (FolderPath == ".") return std::string(Other);
  std::string Text = FolderPath;
  if (Text.back() != '/') Text.push_back('/');
  return Text.append(Other);
}

std::string ResolveFile(const std::string& Path, std::string_view ReservedSuffix, TFileTarget& Target) {
  if (Path.empty()) return "an empty path names no file";
  const TSplitPath Parts = Split(Path);
  // Split drops a final slash or ".", so "dir/" would pass for a file named dir; the raw text is
  // checked as well. Past this test there is at least one component, so the subtraction below
  // cannot wrap.
  const bool EndsInFolder = Path.back() == '/' || Parts.Components.empty() || Parts.Components.back() == ".." ||
                            Path.ends_with("/.") || Path == ".";
  if (EndsInFolder) return Quoted(Path) + " names a folder; give a file name";

  const std::size_t FolderCount = Parts.Components.size() - 1;
  TWalk Reached = Walk(Parts, FolderCount);
  if (Reached.Error != 0) return WalkProblem(Parts, Reached);

  Target.Path = Path;
  Target.Name = Parts.Components.back();
  const std::size_t Slash = Path.rfind('/');
  Target.FolderPath = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Path.substr(0, Slash);
  Target.Folder = std::move(Reached.Folder);

  // Comes before LookAt, where an overlong name would only show up as something that cannot be
  // looked at.
  if (std::string Problem = LongNameProblem(Target.Folder.Get(), Target.Name, ReservedSuffix); !Problem.empty())
    return Problem;

  struct stat Status {};
  if (::fstat(Target.Folder.Get(), &Status) != 0) return "cannot look at the folder " + Quoted(Target.FolderPath);
  Target.FolderIdentity = IdentityOf(Status);

  const TOccupant There = LookAt(Target.Folder.Get(), Target.Name);
  if (There.Kind == TOccupant::TKind::Folder) return Quoted(Path) + " is " + There.What + "; give a file name";
  if (There.Kind == TOccupant::TKind::Other)
    return Quoted(Path) + " is " + There.What + "; only a regular file can be replaced, and only with --force";
  Target.Exists = There.Kind == TOccupant::TKind::Replaceable;
  // Follows a link, so a link and the file it leads to share one identity. A file that vanished
  // since LookAt is treated as new.
  if (Target.Exists && ::fstatat(Target.Folder.Get(), Target.Name.c_str(), &Status, 0) == 0) {
    Target.Identity = IdentityOf(Status);
  } else {
    Target.Exists = false;
    Target.Identity = Target.FolderIdentity;
    Target.Identity.Name = Target.Name;
  }
  return {};
}

// Unlike in ResolveFile, missing folders are no problem here: ENOENT ends the walk, and the rest
// of the path goes into Missing.
std::string ResolveFolder(const std::string& Path, TFolderTarget& Target) {
  if (Path.empty()) return "an empty path names no folder";
  const TSplitPath Parts = Split(Path);
  TWalk Reached = Walk(Parts, Parts.Components.size());
  Target.Path = Path;
  Target.Missing.clear();
  if (Reached.Error != 0 && Reached.Error != ENOENT) {
    if (Reached.Error == ENOTDIR && Reached.Entered + 1 == Parts.Components.size()) {
      struct stat Status {};
      if (::fstatat(Reached.Folder.Get(), Parts.Components.back().c_str(), &Status, 0) == 0)
        return Quoted(Path) + " is " + DescribeFileType(Status.st_mode) + ", not a folder";
    }
    return WalkProblem(Parts, Reached);
  }
  // ENOENT passes the test above even when the starting folder itself could not be opened; then
  // there is no folder to build on.
  if (!Reached.Folder.IsOpen()) return WalkProblem(Parts, Reached);
  Target.NearestPath = Join(Parts, Reached.Entered);
  for (std::size_t i = Reached.Entered; i < Parts.Components.size(); ++i) {
    const std::string& Name = Parts.Components[i];
    // The kernel cannot step back out of a folder that is not there. For "out/new/../x" with only
    // out present, Missing gets "new", then ".." stops with "out/new" named as missing.
    if (Name == "..") return "the folder " + Quoted(Join(Parts, Reached.Entered + 1)) + " does not exist";
    if (std::string Problem = LongNameProblem(Reached.Folder.Get(), Name); !Problem.empty()) return Problem;
    Target.Missing.push_back(Name);
  }
  struct stat Status {};
  if (::fstat(Reached.Folder.Get(), &Status) != 0) return "cannot look at the folder " + Quoted(Target.NearestPath);
  // Only the first missing name counts: while out/new is missing, "out/new/a" and "out/new/b"
  // compare equal, and both equal a new file "out/new".
  Target.Identity = IdentityOf(Status, Target.Missing.empty() ? std::string() : Target.Missing.front());
  Target.Nearest = std::move(Reached.Folder);
  return {};
}

}  // namespace quorvane
