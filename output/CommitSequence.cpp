// A replaced file is kept under a hard link in its own folder, so putting it back is one rename
// that restores the very same file (same inode, same owner and mode); where the file system has no
// hard links it is moved aside instead, which leaves its name empty for a moment.
#include "CommitSequence.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "HiddenName.h"
#include "OutputTarget.h"

namespace quorvane {

namespace {

// Name shown as a path in the folder of Shown.
std::string BesideShown(const std::string& Shown, const std::string& Name) {
  const std::size_t Slash = Shown.rfind('/');
  return Slash == std::string::npos ? Name : Shown.substr(0, Slash + 1) + Name;
}

TCommitResult Failure(std::string Reason) { return {TCommitResult::TEnd::Failed, 0, std::move(Reason), {}}; }

}  // namespace

TCommitResult TCommitSequence::Run() {
  Done = false;
  for (std::size_t i = 0; i < Steps.size(); ++i) {
    TCommitResult Result = Move(Steps[i]);
    if (Result.End == TCommitResult::TEnd::Done) continue;
    Result.Step = i;
    for (std::size_t j = i; j-- > 0;)
      if (std::string Problem = Undo(Steps[j]); !Problem.empty()) Result.UndoProblems.push_back(std::move(Problem));
    return Result;
  }
  Done = true;
  return {};
}

TCommitResult TCommitSequence::Move(TMade& Made) {
  const TCommitStep& Step = Made.Step;
  // A name that appears between the look and the move is looked at again; a few rounds of that
  // mean another program keeps changing it, and the run gives up.
  for (int Attempt = 0; Attempt < 3; ++Attempt) {
    if (Replace) {
      const TOccupant There = LookAt(Step.ToFolder, Step.To);
      if (There.Kind == TOccupant::TKind::Folder || There.Kind == TOccupant::TKind::Other)
        return Failure(Quoted(Step.ToShown) + " is now " + There.What + "; --force replaces regular files only");
      if (There.Kind == TOccupant::TKind::Replaceable) return ReplaceRegular(Made);
    }
    int Error = 0;
    switch (MoveNoReplace(Step.FromFolder, Step.From, Step.ToFolder, Step.To, Method, Error)) {
      case TMoveResult::Moved:
        Made.Moved = true;
        return {};
      case TMoveResult::Exists:
        if (Replace) continue;
        return {TCommitResult::TEnd::Appeared, 0, Quoted(Step.ToShown) + " appeared while this run was working", {}};
      case TMoveResult::Failed:
        return Failure("cannot put " + Quoted(Step.ToShown) + " in place: " + std::strerror(Error));
    }
  }
  return Failure(Quoted(Step.ToShown) + " keeps changing while this run tries to put its file there");
}

TCommitResult TCommitSequence::ReplaceRegular(TMade& Made) {
  const TCommitStep& Step = Made.Step;
  std::string Backup;
  bool ByLink = false;
  if (Method != TCommitMethod::Create) {
    if (LinkHidden(Step.ToFolder, Step.To, Backup) == 0) {
      ByLink = true;
    } else if (!NoHardLinks(errno)) {
      return Failure("cannot keep the file " + Quoted(Step.ToShown) + " it replaces: " + std::strerror(errno));
    } else {
      Method = TCommitMethod::Create;
    }
  }
  if (!ByLink) {
    const int Claim = CreateHiddenFile(Step.ToFolder, ShortExtension(Step.To), Backup);
    if (Claim < 0) return Failure("cannot keep the file " + Quoted(Step.ToShown) + " it replaces: " + std::strerror(errno));
    ::close(Claim);
    if (::renameat(Step.ToFolder, Step.To.c_str(), Step.ToFolder, Backup.c_str()) != 0) {
      const int Error = errno;
      ::unlinkat(Step.ToFolder, Backup.c_str(), 0);
      return Failure("cannot keep the file " + Quoted(Step.ToShown) + " it replaces: " + std::strerror(Error));
    }
  }
  if (::renameat(Step.FromFolder, Step.From.c_str(), Step.ToFolder, Step.To.c_str()) != 0) {
    const int Error = errno;
    if (ByLink) ::unlinkat(Step.ToFolder, Backup.c_str(), 0);
    else ::renameat(Step.ToFolder, Backup.c_str(), Step.ToFolder, Step.To.c_str());
    return Failure("cannot put " + Quoted(Step.ToShown) + " in place: " + std::strerror(Error));
  }
  Made.Backup = std::move(Backup);
  Made.Moved = true;
  return {};
}

std::string TCommitSequence::Undo(TMade& Made) {
  if (!Made.Moved) return {};
  const TCommitStep& Step = Made.Step;
  int Error = 0;
  if (Made.Backup.empty()) {
    TCommitMethod Way = Method;
    if (MoveNoReplace(Step.ToFolder, Step.To, Step.FromFolder, Step.From, Way, Error) != TMoveResult::Moved)
      return Quoted(Step.ToShown) + " stays in place: it could not be taken back (" + std::strerror(Error) + ")";
    Made.Moved = false;
    return {};
  }
  // This run's file goes back to its temporary name, then the replaced file back to its place.
  bool Kept = Method != TCommitMethod::Create &&
              ::linkat(Step.ToFolder, Step.To.c_str(), Step.FromFolder, Step.From.c_str(), 0) == 0;
  if (!Kept) {
    TCommitMethod Way = Method;
    Kept = MoveNoReplace(Step.ToFolder, Step.To, Step.FromFolder, Step.From, Way, Error) == TMoveResult::Moved;
  }
  const std::string BackupShown = BesideShown(Step.ToShown, Made.Backup);
  if (!Kept || ::renameat(Step.ToFolder, Made.Backup.c_str(), Step.ToFolder, Step.To.c_str()) != 0) {
    if (Error == 0) Error = errno;
    return "the file " + Quoted(Step.ToShown) + " replaced could not be put back (" + std::strerror(Error) +
           "); it is kept as " + Quoted(BackupShown);
  }
  Made.Backup.clear();
  Made.Moved = false;
  return {};
}

void TCommitSequence::DropBackups() {
  if (!Done) return;
  for (TMade& Made : Steps)
    if (!Made.Backup.empty()) {
      ::unlinkat(Made.Step.ToFolder, Made.Backup.c_str(), 0);
      Made.Backup.clear();
    }
}

}  // namespace quorvane
