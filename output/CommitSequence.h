// The last step of a run: complete files moved from their temporary names to their places, one
// after another. If one cannot be moved, the moves already made are taken back: a new file goes
// back to its temporary name, and a file that replaced one (--force) gives its place back to the
// replaced file, which was kept under a hard link beside it until the end. This is rollback, not
// atomicity: a power loss in the middle can still leave part of a set, which the manifests tell.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "NoReplaceMove.h"

namespace quorvane {

struct TCommitStep {
  int FromFolder = -1;
  std::string From;  // the complete file under its temporary name
  int ToFolder = -1;
  std::string To;  // its place
  std::string FromShown, ToShown;  // both as paths, for messages
};

struct TCommitResult {
  enum class TEnd { Done, Appeared, Failed } End = TEnd::Done;
  std::size_t Step = 0;  // the step that stopped the sequence
  std::string Reason;    // why it could not be moved
  // Files already in place that could not be taken back, or replaced files left under their
  // backup names, one line each.
  std::vector<std::string> UndoProblems;
};

class TCommitSequence {
 public:
  // Replace: --force, a regular file in the way is replaced (any other kind of file never is).
  TCommitSequence(bool Replace, TCommitMethod Method) : Replace(Replace), Method(Method) {}
  TCommitSequence(const TCommitSequence&) = delete;
  TCommitSequence& operator=(const TCommitSequence&) = delete;
  // Removes the backups of replaced files if the sequence went through; keeps them otherwise.
  ~TCommitSequence() { DropBackups(); }

  void Add(TCommitStep Step) { Steps.push_back({std::move(Step), {}, false}); }
  const TCommitStep& At(std::size_t Step) const { return Steps[Step].Step; }
  std::size_t Size() const { return Steps.size(); }

  // Every step, or none: on failure the steps made are taken back before returning.
  TCommitResult Run();
  void DropBackups();
  TCommitMethod MethodUsed() const { return Method; }

 private:
  struct TMade {
    TCommitStep Step;
    std::string Backup;  // the replaced file's second name, empty for a new file
    bool Moved = false;
  };

  TCommitResult Move(TMade& Made);
  TCommitResult ReplaceRegular(TMade& Made);
  std::string Undo(TMade& Made);

  bool Replace;
  TCommitMethod Method;
  std::vector<TMade> Steps;
  bool Done = false;  // the backups may go only once every step is in place
};

}  // namespace quorvane
