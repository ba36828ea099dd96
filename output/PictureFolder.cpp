// The staging folder lives inside the target so that moving a picture in is a rename within one
// file system; it starts with the hidden prefix, so a listing of the target never shows it as a
// picture, and it is private to this process (mode 0700, a random name).
#include "PictureFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "HiddenName.h"
#include "Manifest.h"
#include "OutputStream.h"
#include "Sha256.h"

namespace quorvane {

namespace {

// An empty Folder leaves Name relative, and a trailing slash is not doubled: "out" and "out/" both
// give "out/a.png" for "a.png".
std::string JoinPath(const std::string& Folder, const std::string& Name) {
  if (Folder.empty()) return Name;
  return Folder.back() == '/' ? Folder + Name : Folder + "/" + Name;
}

// The names in folder Name of Parent (not "." and ".."); empty when it cannot be read.
std::vector<std::string> Entries(int Parent, const std::string& Name) {
  std::vector<std::string> Names;
  // Opened afresh by name because the descriptors this class holds are O_PATH ones, which readdir
  // cannot use.
  const int Fd = ::openat(Parent, Name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return Names;
  // On success the listing takes over Fd and closedir closes it; only when fdopendir fails must Fd
  // be closed by hand.
  DIR* Listing = ::fdopendir(Fd);
  if (Listing == nullptr) {
    ::close(Fd);
    return Names;
  }
  while (const dirent* Entry = ::readdir(Listing)) {
    const std::string Each = Entry->d_name;
    if (Each != "." && Each != "..") Names.push_back(Each);
  }
  ::closedir(Listing);
  // readdir promises no order. Sorting makes the order of Pictures, and so of the moves, the same
  // for the same set of names.
  std::sort(Names.begin(), Names.end());
  return Names;
}

}  // namespace

// Padding only widens: with Width 3, run 7 and suffix 0 give "run-007-map.png", while run 1234
// stays "run-1234-map.png". A Suffix beyond the list throws std::out_of_range.
std::string TRunFileNames::Name(uint64_t Run, std::size_t Suffix) const {
  std::string Number = std::to_string(Run);
  if (Number.size() < static_cast<std::size_t>(Width)) Number.insert(0, Width - Number.size(), '0');
  return "run-" + Number + Suffixes.at(Suffix);
}

// Reads the digits after "run-", then spells the name again with each suffix and compares. With
// Width 3, "run-7-map.png" parses as 7 but is spelled "run-007-map.png", so it yields 0. The same
// comparison rejects a number of 20 digits that wrapped around in Run.
uint64_t TRunFileNames::RunOf(const std::string& Name) const {
  if (!Name.starts_with("run-")) return 0;
  std::size_t End = 4;
  uint64_t Run = 0;
  while (End < Name.size() && End < 24 && Name[End] >= '0' && Name[End] <= '9') Run = Run * 10 + (Name[End++] - '0');
  if (End == 4 || Run == 0) return 0;
  // Only the one spelling of each run's names counts (no other padding).
  for (std::size_t Suffix = 0; Suffix < Suffixes.size(); ++Suffix)
    if (this->Name(Run, Suffix) == Name) return Run;
  return 0;
}

// Uses a default TRunFileNames, so run 7 is "run-7-map.png" whatever names or width Check was
// given.
std::string TPictureFolder::MapName(uint64_t Run) { return TRunFileNames{}.Name(Run, 0); }
std::string TPictureFolder::ChartName(uint64_t Run) { return TRunFileNames{}.Name(Run, 1); }

std::string TPictureFolder::Check(const std::string& Path, bool ForceGiven, uint64_t First, uint64_t Count,
                                  const std::string& Manifest, const TRunFileNames& FileNames) {
  // The arguments are kept even when the check fails or returns early; Claims, WriteManifest and
  // the moves rely on them later.
  Force = ForceGiven;
  Names = FileNames;
  FirstRun = First;
  RunCount = Count;
  ManifestName = Manifest;
  if (std::string Problem = ResolveFolder(Path, Target); !Problem.empty()) return Problem;
  // A folder that does not exist yet holds nothing to collide with, so no name needs checking.
  if (!Target.Missing.empty()) return {};
  // The folder exists: every name this run will put there must be free, or replaceable with --force.
  const auto CheckName = [&](const std::string& Name) -> std::string {
    // The occupant is judged by kind: a folder or other special entry is refused even with
    // --force, a replaceable one only without it.
    const TOccupant There = LookAt(Target.Nearest.Get(), Name);
    const std::string Shown = Quoted(JoinPath(Path, Name));
    if (There.Kind == TOccupant::TKind::Folder || There.Kind == TOccupant::TKind::Other)
      return Shown + " is " + There.What + "; only a regular file can be replaced, and only with --force";
    if (There.Kind == TOccupant::TKind::Replaceable && !Force) return Shown + " exists; add --force to replace it";
    return {};
  };
  if (std::string Problem = CheckName(ManifestName); !Problem.empty()) return Problem;
  for (uint64_t Run = FirstRun; Run < FirstRun + RunCount; ++Run)
    for (std::size_t Suffix = 0; Suffix < Names.Suffixes.size(); ++Suffix)
      if (std::string Problem = CheckName(Names.Name(Run, Suffix)); !Problem.empty()) return Problem;
  return {};
}

// Walks down from the nearest existing folder, making one missing level at a time relative to the
// level above, then opens the staging folder in the last one. A failure part way leaves Made
// filled, so Abandon can take those folders away again.
std::string TPictureFolder::Stage() {
  Kept = false;
  int Current = Target.Nearest.Get();
  TFileDescriptor Entered;
  std::string Relative;
  for (const std::string& Name : Target.Missing) {
    Relative = Relative.empty() ? Name : Relative + "/" + Name;
    // Only folders made here enter Made. One that appeared meanwhile (EEXIST) is used but stays
    // out of the list, so Abandon leaves it alone. For missing "a" and "b", Made becomes "a",
    // "a/b".
    if (::mkdirat(Current, Name.c_str(), 0777) == 0) Made.push_back(Relative);
    else if (errno != EEXIST) return "cannot make the folder " + Quoted(JoinPath(Target.NearestPath, Relative)) + ": " + std::strerror(errno);
    // The new level is opened through Current before Reset replaces the descriptor that Current
    // came from.
    Entered.Reset(::openat(Current, Name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!Entered.IsOpen()) return "cannot open the folder " + Quoted(JoinPath(Target.NearestPath, Relative)) + ": " + std::strerror(errno);
    Current = Entered.Get();
  }
  // Opening "." gives Folder a descriptor of its own, since Entered ends with this call and
  // Target.Nearest is still needed by Abandon.
  Folder.Reset(::openat(Current, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!Folder.IsOpen()) return "cannot open the folder " + Quoted(Target.Path) + ": " + std::strerror(errno);
  if (CreateHiddenFolder(Folder.Get(), StagingName) != 0) return CreateProblem(Target.Path, errno);
  Staging.Reset(::openat(Folder.Get(), StagingName.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!Staging.IsOpen()) return "cannot open the folder " + Quoted(StagingPath()) + ": " + std::strerror(errno);
  return {};
}

bool TPictureFolder::Claims(const TTargetIdentity& FolderIdentity, const std::string& Name) const {
  if (!Target.Missing.empty() || !(FolderIdentity == Target.Identity)) return false;
  if (Name == ManifestName) return true;
  const uint64_t Run = Names.RunOf(Name);
  // Testing the lower bound first keeps the subtraction from wrapping, and subtracting avoids a
  // sum that could overflow. With FirstRun 11 and RunCount 10, run 20 gives 9 and is claimed; run
  // 21 gives 10 and is not. Run 0 means a name of another form.
  return Run >= FirstRun && Run > 0 && Run - FirstRun < RunCount;
}

std::string TPictureFolder::StagingPath() const { return JoinPath(Target.Path, StagingName); }

// Call it once drawing is done and before WriteManifest, or a manifest without a hidden name would
// be counted as a picture. Hashing also flushes each picture to the disk, ahead of its move.
bool TPictureFolder::Seal(uint64_t& Count, std::string& Digest, std::string& Problem) {
  Pictures.clear();
  std::vector<std::pair<std::string, std::string>> Digests;
  for (const std::string& Name : Entries(Folder.Get(), StagingName)) {
    struct stat Status {};
    // Hidden names, links and anything else that is not a regular file are passed over, so they
    // are neither counted nor moved.
    if (IsHiddenName(Name) || ::fstatat(Staging.Get(), Name.c_str(), &Status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(Status.st_mode))
      continue;
    std::string Sha = Sha256OfFile(Staging.Get(), Name);
    if (Sha.empty()) {
      Problem = "cannot read the picture " + Quoted(JoinPath(StagingPath(), Name)) + ": " + std::strerror(errno);
      return false;
    }
    Pictures.push_back(Name);
    Digests.emplace_back(Name, std::move(Sha));
  }
  Count = Pictures.size();
  Digest = PictureListDigest(std::move(Digests));
  return true;
}

bool TPictureFolder::WriteManifest(const std::string& Text, std::string& Problem) {
  // O_EXCL makes a second manifest in the same staging folder an error instead of an overwrite.
  const int Fd = ::openat(Staging.Get(), ManifestName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  TOutputStream Stream(Fd, true);
  if (Fd >= 0 && Stream.Write(Text) && Stream.Flush(true)) return true;
  Problem = "cannot write " + Quoted(JoinPath(StagingPath(), ManifestName)) + ": " +
            std::strerror(Fd < 0 ? errno : Stream.Error());
  return false;
}

// Both ends are given as open descriptors plus paths, so Stage must have succeeded first.
TCommitStep TPictureFolder::Step(const std::string& Name) const {
  return {Staging.Get(), Name, Folder.Get(), Name, JoinPath(StagingPath(), Name), JoinPath(Target.Path, Name)};
}

// Moves just what Seal recorded: without Seal nothing is added, and a picture drawn after it stays
// behind for Finish to delete.
void TPictureFolder::AddPictureMoves(TCommitSequence& Sequence) const {
  for (const std::string& Name : Pictures) Sequence.Add(Step(Name));
}

void TPictureFolder::AddManifestMove(TCommitSequence& Sequence) const { Sequence.Add(Step(ManifestName)); }

void TPictureFolder::Finish() {
  // Emptying Made first limits Abandon to the staging folder; the target folders now belong to the
  // result.
  Made.clear();
  Abandon();
  SyncFolder(Folder.Get());
}

// The destructor calls this too, so it has to bear repetition: resetting Staging and clearing Made
// leave a second call nothing to do. Folders go in reverse, "a/b" before "a", since a parent is
// not empty until its child is gone.
void TPictureFolder::Abandon() {
  if (Kept) return;
  if (Staging.IsOpen()) {
    for (const std::string& Name : Entries(Folder.Get(), StagingName)) ::unlinkat(Staging.Get(), Name.c_str(), 0);
    ::unlinkat(Folder.Get(), StagingName.c_str(), AT_REMOVEDIR);
    Staging.Reset();
  }
  // Only empty folders go: another shard may have put its pictures there meanwhile.
  for (auto Each = Made.rbegin(); Each != Made.rend(); ++Each)
    ::unlinkat(Target.Nearest.Get(), Each->c_str(), AT_REMOVEDIR);
  Made.clear();
}

}  // namespace quorvane
