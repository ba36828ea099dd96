// Checks run in the order the flags are listed and stop at the first problem, so the user gets
// one line about the first thing to mend. Nothing is created until every check has passed; then
// the temporary files are created, and a failure there removes what was made before it.
#include "OutputSet.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CommitSequence.h"
#include "HiddenName.h"
#include "Sha256.h"
#include "StaleTemporaries.h"

namespace quorvane {

namespace {

}  // namespace

// The id is drawn once per object, so all manifests written by this set carry the same one.
TOutputSet::TOutputSet(TOutputRules Rules) : Rules(Rules), SetId(NewSetId()) {}

TOutputSet::~TOutputSet() {
  // Only a set that was neither committed nor given up is cleaned here. After Kept, the
  // temporaries are the user's only copy of the results and must outlive this object.
  if (State == TState::Open || State == TState::Prepared) Abandon();
}

TOutputSet::TId TOutputSet::Add(TOutputRequest Request) {
  // An empty path means the output was not asked for: nothing is recorded, and the caller gets
  // None in place of an index.
  if (Request.Path.empty()) return None;
  TEntry Entry;
  Entry.StandardOutput = Request.Path == "-";
  if (Request.Kind == TOutputKind::PictureFolder) Entry.Folder = std::make_unique<TPictureFolder>();
  // Moved only now, because the lines above still read the path and the kind from Request.
  Entry.Request = std::move(Request);
  Entries.push_back(std::move(Entry));
  // The id is the entry's index, so entries may be appended but never removed or reordered.
  return Entries.size() - 1;
}

// Each step runs only if those before it found no problem, as later ones rely on the targets
// resolved by Check. Stage may fail halfway; Abandon then removes what it made and leaves a state
// that Commit refuses.
std::string TOutputSet::Prepare() {
  std::string Problem = Check();
  if (Problem.empty()) Problem = CheckIdentities();
  if (Problem.empty()) LookForStaleTemporaries();
  if (Problem.empty()) Problem = Stage();
  if (!Problem.empty()) {
    Abandon();
    return Problem;
  }
  State = TState::Prepared;
  return {};
}

// A file asked for inside the folder a picture output will make: that folder is made only when the
// pictures are written, after the work, so a missing folder there needs saying why.
std::string TOutputSet::InPictureFolder(const std::string& Path) const {
  // Compares the paths as they are spelled. The length test and the '/' keep the match to whole
  // names: for the folder "out/pics", "out/pics/a.csv" matches but "out/pics2/a.csv" does not. The
  // result is empty when nothing matches, so Check can append it to any message.
  for (const TEntry& Entry : Entries) {
    const std::string& Folder = Entry.Request.Path;
    if (Entry.Request.Kind == TOutputKind::PictureFolder && Path.size() > Folder.size() &&
        Path.compare(0, Folder.size(), Folder) == 0 && Path[Folder.size()] == '/')
      return " (" + Entry.Request.Flag + " makes " + Quoted(Folder) +
             " only when its pictures are written, after the work; make the folder first)";
  }
  return {};
}

// Each folder is looked at once, however many outputs go there; this set has no temporaries yet.
void TOutputSet::LookForStaleTemporaries() {
  std::vector<std::pair<int, std::string>> Folders;  // descriptor, path for messages
  std::vector<TTargetIdentity> Seen;
  const auto Add = [&](int Folder, const std::string& Path) {
    struct stat Status {};
    if (Folder < 0 || ::fstat(Folder, &Status) != 0) return;
    const TTargetIdentity Identity{static_cast<uint64_t>(Status.st_dev), static_cast<uint64_t>(Status.st_ino), {}};
    // Device and inode identify a folder even when two outputs reach it by different paths; the
    // identity's remaining field is left empty and not compared.
    for (const TTargetIdentity& Other : Seen)
      if (Other.Device == Identity.Device && Other.Inode == Identity.Inode) return;
    Seen.push_back(Identity);
    Folders.emplace_back(Folder, Path);
  };
  for (const TEntry& Entry : Entries) {
    if (Entry.StandardOutput) continue;
    if (Entry.Folder) Add(Entry.Folder->ExistingFolder(), Entry.Request.Path);
    else Add(Entry.Data.Target.Folder.Get(), Entry.Data.Target.FolderPath);
  }
  for (const auto& [Folder, Path] : Folders) {
    const TStaleTemporaries Stale = FindStaleTemporaries(Folder);
    if (Stale.Names.empty()) continue;
    std::string Listed;
    // At most three names are shown, while the count and the bytes cover all of them: five
    // temporaries give three names and ", ...".
    for (std::size_t k = 0; k < Stale.Names.size() && k < 3; ++k) Listed += (k ? ", " : "") + Quoted(Stale.Names[k]);
    if (Stale.Names.size() > 3) Listed += ", ...";
    const std::string What = std::to_string(Stale.Names.size()) + " temporar" + (Stale.Names.size() == 1 ? "y" : "ies") +
                             " of processes no longer running (" + std::to_string(Stale.Bytes) + " bytes) in " +
                             Quoted(Path) + ": " + Listed;
    // Whatever is found becomes a note and not a problem, so leftovers of another process do not
    // stop this run, even when removing them fails.
    if (!Rules.CleanStale) {
      Notes.push_back(What + "; add --clean-stale to remove them");
    } else if (const std::string Problem = RemoveStaleTemporaries(Folder, Stale); Problem.empty()) {
      Notes.push_back("removed " + What);
    } else {
      Notes.push_back("could not remove all " + What + ": " + Problem);
    }
  }
}

std::string TOutputSet::Check() {
  const TEntry* OnStandardOutput = nullptr;
  for (TEntry& Entry : Entries) {
    const TOutputRequest& Request = Entry.Request;
    const std::string Flag = Request.Flag + ": ";
    if (Entry.StandardOutput) {
      if (Request.Kind != TOutputKind::Table) return Flag + "'-' (standard output) is not accepted here; give a file name";
      if (OnStandardOutput != nullptr)
        return Flag + "'-' (standard output) is already taken by " + OnStandardOutput->Request.Flag +
               "; only one output can go to standard output";
      OnStandardOutput = &Entry;
      // Standard output has no target and no manifest, so none of the file checks below apply to
      // it.
      continue;
    }
    if (Request.Kind == TOutputKind::PictureFolder) {
      if (std::string Problem = Entry.Folder->Check(Request.Path, Rules.Force, Request.FirstRun, Request.RunCount,
                                                    Request.ManifestName, Request.Names);
          !Problem.empty())
        return Flag + Problem;
      continue;
    }
    // Besides checking, this fills in the target that CheckIdentities, Stage and Commit work from.
    // The hint about picture folders is added only when resolving fails.
    if (std::string Problem = ResolveFile(Request.Path, ManifestSuffix, Entry.Data.Target); !Problem.empty())
      return Flag + Problem + InPictureFolder(Request.Path);
    if (Entry.Data.Target.Exists && !Rules.Force) return Flag + Quoted(Request.Path) + " exists; add --force to replace it";
    const std::string ManifestPath = Request.Path + ManifestSuffix;
    if (std::string Problem = ResolveFile(ManifestPath, {}, Entry.Manifest.Target); !Problem.empty()) return Flag + Problem;
    // A manifest counts as an output of its own: one left behind without its data file still needs
    // --force.
    if (Entry.Manifest.Target.Exists && !Rules.Force)
      return Flag + "its manifest " + Quoted(ManifestPath) + " exists; add --force to replace it";
  }
  return {};
}

// Catches two outputs that would land on one file. Identities are compared instead of paths, as
// one file can be spelled in several ways, and manifests take part too: an output "a.csv" also
// claims "a.csv.manifest.json", so another flag asking for that name is refused.
std::string TOutputSet::CheckIdentities() {
  struct TClaim {
    // Points into Entries, which must not grow or shrink while the claims are in use.
    const TTargetIdentity* Identity;
    std::string Mine;    // how its own flag's message names it
    std::string Theirs;  // how another flag's message names it
  };
  std::vector<TClaim> Claims;
  for (const TEntry& Entry : Entries) {
    if (Entry.StandardOutput) continue;
    const std::string& Flag = Entry.Request.Flag;
    const std::string Path = Quoted(Entry.Request.Path);
    std::vector<TClaim> Own;
    if (Entry.Folder) {
      Own.push_back({&Entry.Folder->Identity(), Path, "the folder of " + Flag + " (" + Path + ")"});
    } else {
      const std::string Manifest = Quoted(Entry.Manifest.Target.Path);
      Own.push_back({&Entry.Data.Target.Identity, Path, "the file of " + Flag + " (" + Path + ")"});
      Own.push_back({&Entry.Manifest.Target.Identity, "its manifest " + Manifest,
                     "the manifest of " + Flag + " (" + Manifest + ")"});
    }
    // An entry's claims are compared with those of earlier entries and only then added to them, so
    // each pair of entries is looked at once and the message opens with the later flag.
    for (const TClaim& Claim : Own)
      for (const TClaim& Earlier : Claims)
        if (*Earlier.Identity == *Claim.Identity) return Flag + ": " + Claim.Mine + " would be the same as " + Earlier.Theirs;
    Claims.insert(Claims.end(), Own.begin(), Own.end());
  }
  // A file inside a picture folder must not take a name the pictures will have.
  for (const TEntry& Entry : Entries) {
    if (Entry.StandardOutput || Entry.Folder) continue;
    // This needs its own pass over all entries, because the folder may be listed before or after
    // the file it clashes with.
    for (const TEntry& Other : Entries) {
      if (!Other.Folder) continue;
      for (const TFileOutput* File : {&Entry.Data, &Entry.Manifest})
        if (Other.Folder->Claims(File->Target.FolderIdentity, File->Target.Name))
          return Entry.Request.Flag + ": " + Quoted(File->Target.Path) + " is one of the files " + Other.Request.Flag +
                 " " + Quoted(Other.Request.Path) + " will hold";
    }
  }
  return {};
}

// Returns at the first failure without cleaning up. Each temporary's name is stored in its entry
// as it is made, which is how Prepare's call to Abandon finds the ones to remove.
std::string TOutputSet::Stage() {
  for (TEntry& Entry : Entries) {
    const std::string Flag = Entry.Request.Flag + ": ";
    if (Entry.StandardOutput) {
      Entry.Data.Stream = std::make_unique<TOutputStream>(STDOUT_FILENO, false);
      continue;
    }
    if (Entry.Folder) {
      if (std::string Problem = Entry.Folder->Stage(); !Problem.empty()) return Flag + Problem;
      continue;
    }
    for (TFileOutput* File : {&Entry.Data, &Entry.Manifest}) {
      // The temporary is made in the target's own folder, since neither a rename nor a hard link
      // can cross file systems.
      const int Fd = CreateHiddenFile(File->Target.Folder.Get(), ShortExtension(File->Target.Name), File->Temporary);
      if (Fd < 0) return Flag + CreateProblem(File->Target.FolderPath, errno);
      // A picture is written by path (see WritePath), so only the name is kept and its descriptor
      // is closed. The stream left null is what later makes Finish read the digest back from the
      // disk.
      if (File == &Entry.Data && Entry.Request.Kind == TOutputKind::Picture) ::close(Fd);
      else File->Stream = std::make_unique<TOutputStream>(Fd, true);
    }
  }
  return {};
}

bool TOutputSet::ToStandardOutput(TId Id) const { return Entries.at(Id).StandardOutput; }

// Needs an output that has a stream, so not a picture or a picture folder, and a set that Prepare
// has staged. Finish lets a file's stream go, so the reference must not be used after Commit.
TOutputStream& TOutputSet::Stream(TId Id) { return *Entries.at(Id).Data.Stream; }

// For outputs written by path. The caller must write here and not to the path it asked for, so
// that nothing shows under the final name before Commit.
std::string TOutputSet::WritePath(TId Id) const {
  const TEntry& Entry = Entries.at(Id);
  if (Entry.Folder) return Entry.Folder->StagingPath();
  return Entry.Data.Target.Beside(Entry.Data.Temporary);
}

TManifestSet TOutputSet::SetDescription() const {
  TManifestSet Set;
  Set.Id = SetId;
  for (const TEntry& Entry : Entries) Set.Outputs.push_back({Entry.Request.Flag, Entry.Request.Path});
  return Set;
}

// Flushes the output to the disk, reads its digest and writes its manifest. Empty, or the problem.
std::string TOutputSet::Finish(TEntry& Entry, const TManifestRun& Run, const TManifestSet& Set) {
  const std::string Flag = Entry.Request.Flag + ": ";
  TFileOutput& Data = Entry.Data;
  if (Entry.StandardOutput) {
    // Commit finishes every entry before it moves anything, so a failed write here, such as to a
    // closed pipe, still keeps all files from being put in place.
    if (!Data.Stream->Flush()) return Flag + "cannot write to standard output: " + std::strerror(Data.Stream->Error());
    return {};
  }
  if (Entry.Folder) {
    TManifestPictures Pictures{Entry.Request.Path, 0, {}};
    std::string Problem;
    // Seal fills in the count and the digest that the manifest reports, so it has to come before
    // WriteManifest.
    if (!Entry.Folder->Seal(Pictures.Count, Pictures.Sha256, Problem)) return Flag + Problem;
    if (!Entry.Folder->WriteManifest(PicturesManifest(Run, Set, Pictures), Problem)) return Flag + Problem;
    return {};
  }
  TManifestFile File{Data.Target.Name, Entry.Request.Flag, {}, {}};
  if (Data.Stream) {
    if (!Data.Stream->Flush(true))
      return Flag + "cannot write " + Quoted(Data.Target.Path) + ": " + std::strerror(Data.Stream->Error());
    File.Sha256 = Data.Stream->Sha256();
    const uint64_t Lines = Data.Stream->Lines(), Header = Entry.Request.HeaderLines;
    // With one header line, 101 lines give 100 rows. A table without lines gives 0, where the
    // unsigned subtraction would wrap round to a huge number.
    File.DataRows = Lines > Header ? Lines - Header : 0;
    Data.Stream.reset();
  } else {
    // No stream, so this is a picture written by path. DataRows stays unset, and FileManifest then
    // leaves the field out.
    File.Sha256 = Sha256OfFile(Data.Target.Folder.Get(), Data.Temporary);
    if (File.Sha256.empty()) return Flag + "cannot read " + Quoted(Data.Kept()) + ": " + std::strerror(errno);
  }
  // Set before the manifest is written: if that fails, KeepComplete still keeps the data file and
  // removes only the unfinished manifest.
  Data.Complete = true;
  TOutputStream& Manifest = *Entry.Manifest.Stream;
  const std::string Description = Run.DescribeFile ? Run.DescribeFile(Set, File) : FileManifest(Run, Set, File);
  if (!Manifest.Write(Description) || !Manifest.Flush(true))
    return Flag + "cannot write " + Quoted(Entry.Manifest.Target.Path) + ": " + std::strerror(Manifest.Error());
  Entry.Manifest.Stream.reset();
  Entry.Manifest.Complete = true;
  return {};
}

TCommitReport TOutputSet::Commit(const TManifestRun& Run) {
  TCommitReport Report;
  // Also turns away a second Commit and one after a failed Prepare, since both leave another
  // state.
  if (State != TState::Prepared) {
    Report.End = TCommitReport::TEnd::Failed;
    Report.Lines.push_back("the outputs were not prepared");
    return Report;
  }
  const TManifestSet Set = SetDescription();
  // Goes on after a failure, so that the report names every output with a problem and as many
  // files as possible are complete when KeepComplete runs.
  for (TEntry& Entry : Entries)
    if (std::string Problem = Finish(Entry, Run, Set); !Problem.empty()) Report.Lines.push_back(std::move(Problem));
  if (!Report.Lines.empty()) {
    Report.End = TCommitReport::TEnd::Failed;
    Report.Lines.push_back("no output of this run was put in place");
    return KeepComplete(std::move(Report));
  }

  // Data first, manifests last: a manifest in place says its file was put in place before it.
  TCommitSequence Sequence(Rules.Force, Rules.Method);
  // Runs parallel to the steps of Sequence: Owners[k] is the entry behind step k, so that a failed
  // step can be reported under its flag. Whatever adds a step must add an owner in the same order.
  std::vector<const TEntry*> Owners;
  const auto Add = [&](const TEntry& Entry, const TFileOutput& File) {
    Sequence.Add({File.Target.Folder.Get(), File.Temporary, File.Target.Folder.Get(), File.Target.Name, File.Kept(),
                  File.Target.Path});
    Owners.push_back(&Entry);
  };
  for (const TEntry& Entry : Entries)
    if (!Entry.StandardOutput && !Entry.Folder) Add(Entry, Entry.Data);
  for (const TEntry& Entry : Entries)
    if (Entry.Folder) {
      const std::size_t Before = Sequence.Size();
      Entry.Folder->AddPictureMoves(Sequence);
      // The number of steps a folder adds is known only afterwards. With 2 steps before and 7
      // after, Owners grows from 2 to 2 + 7 - 2 = 7, all five new ones pointing to this entry.
      Owners.resize(Owners.size() + Sequence.Size() - Before, &Entry);
    }
  for (const TEntry& Entry : Entries)
    if (!Entry.StandardOutput && !Entry.Folder) Add(Entry, Entry.Manifest);
  for (const TEntry& Entry : Entries)
    if (Entry.Folder) {
      Entry.Folder->AddManifestMove(Sequence);
      // One owner is added, so AddManifestMove has to add exactly one step.
      Owners.push_back(&Entry);
    }

  const TCommitResult Result = Sequence.Run();
  Rules.Method = Sequence.MethodUsed();
  if (Result.End == TCommitResult::TEnd::Done) {
    // Backups are dropped only after every move has succeeded; the failure paths below never get
    // here.
    Sequence.DropBackups();
    for (TEntry& Entry : Entries) {
      if (Entry.Folder) Entry.Folder->Finish();
      else if (!Entry.StandardOutput) SyncFolder(Entry.Data.Target.Folder.Get());
    }
    State = TState::Committed;
    return Report;
  }
  const std::string& Flag = Owners[Result.Step]->Request.Flag;
  // A target was free when Check looked but taken when its move came. This has its own End so that
  // the caller can tell it from other failures.
  if (Result.End == TCommitResult::TEnd::Appeared) {
    Report.End = TCommitReport::TEnd::Appeared;
    Report.Lines.push_back(Flag + ": " + Result.Reason +
                           " (another run may be writing the same files); no output of this run was put in place");
  } else {
    Report.End = TCommitReport::TEnd::Failed;
    // Step counts from 0, so a failure at step 0 means nothing had been moved yet, while at step 3
    // three earlier moves had to be undone. The "except:" form is followed by the undo problems,
    // added as lines of their own below.
    const char* Undone = Result.Step == 0                  ? "; no output of this run was put in place"
                         : Result.UndoProblems.empty() ? "; the outputs already put in place were taken back"
                                                       : "; the outputs already put in place were taken back, except:";
    Report.Lines.push_back(Flag + ": " + Result.Reason + Undone);
  }
  for (const std::string& Problem : Result.UndoProblems) Report.Lines.push_back(Problem);
  return KeepComplete(std::move(Report));
}

// After a failure: every complete output stays under its temporary name and is listed; whatever
// was not complete is removed.
TCommitReport TOutputSet::KeepComplete(TCommitReport Report) {
  for (TEntry& Entry : Entries) {
    if (Entry.StandardOutput) continue;
    const std::string& Flag = Entry.Request.Flag;
    if (Entry.Folder) {
      Entry.Folder->Keep();
      Report.Kept.push_back(Entry.Folder->StagingPath());
      Report.Lines.push_back(Flag + ": the pictures are kept in " + Quoted(Entry.Folder->StagingPath()));
      continue;
    }
    for (TFileOutput* File : {&Entry.Data, &Entry.Manifest}) {
      if (!File->Complete) {
        RemoveTemporary(*File);
        continue;
      }
      Report.Kept.push_back(File->Kept());
      Report.Lines.push_back(Flag + ": " + Quoted(File->Target.Path) + " is kept complete as " + Quoted(File->Kept()));
      // RemoveTemporary takes an empty name as nothing to delete, so the kept file is now out of
      // its reach.
      File->Temporary.clear();
    }
  }
  // This state keeps the destructor from calling Abandon on what was just kept.
  State = TState::Kept;
  return Report;
}

// Can be called for an output that was never staged or was already removed: the empty name skips
// the unlink, and resetting an empty stream does nothing.
void TOutputSet::RemoveTemporary(TFileOutput& Output) {
  Output.Stream.reset();
  if (!Output.Temporary.empty()) ::unlinkat(Output.Target.Folder.Get(), Output.Temporary.c_str(), 0);
  Output.Temporary.clear();
  Output.Complete = false;
}

// Must cope with a set staged only in part, as Prepare calls it after any failure. For a picture
// folder the two RemoveTemporary calls find nothing to do, because Stage gives such an entry no
// temporaries of its own.
void TOutputSet::Abandon() {
  for (TEntry& Entry : Entries) {
    if (Entry.StandardOutput) {
      // What was already written to standard output cannot be taken back, so the rest is passed on
      // too. The result is ignored, as there is no one here to report it to.
      if (Entry.Data.Stream) Entry.Data.Stream->Flush();
      continue;
    }
    if (Entry.Folder) Entry.Folder->Abandon();
    RemoveTemporary(Entry.Data);
    RemoveTemporary(Entry.Manifest);
  }
  State = TState::Abandoned;
}

}  // namespace quorvane
