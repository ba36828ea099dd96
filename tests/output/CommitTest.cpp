// The last step of a run: outputs written whole under short temporary names, then put in place
// one after another without ever replacing a file that appeared meanwhile, by each of the three
// ways (a rename that refuses to replace, a hard link, an exclusive create), and taken back when
// one of them cannot be put in place.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include "OutputFixture.h"
#include "output/CommitSequence.h"
#include "output/NoReplaceMove.h"
#include "output/OutputSet.h"
#include "output/StaleTemporaries.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

const TCommitMethod Methods[] = {TCommitMethod::Rename, TCommitMethod::Link, TCommitMethod::Create};

const char* NameOf(TCommitMethod Method) {
  return Method == TCommitMethod::Rename ? "rename" : Method == TCommitMethod::Link ? "link" : "create";
}

const std::string CsvText = "run,seed\n1,7\n2,7\n";
const std::string SummaryText = "run,share\n1,0.5\n";

// A prepared set of a table and a summary, both written whole.
struct TTwoTables {
  explicit TTwoTables(TOutputRules Rules, const std::string& CsvPath = "a.csv", const std::string& SummaryPath = "s.csv")
      : Set(Rules) {
    Csv = Set.Add({"--csv", CsvPath});
    Summary = Set.Add({"--summary", SummaryPath});
    Problem = Set.Prepare();
    if (Problem.empty()) {
      Set.Stream(Csv).Write(CsvText);
      Set.Stream(Summary).Write(SummaryText);
    }
  }
  TOutputSet Set;
  TOutputSet::TId Csv = 0, Summary = 0;
  std::string Problem;
};

std::string Joined(const std::vector<std::string>& Lines) {
  std::string Text;
  for (const std::string& Line : Lines) Text += Line + "\n";
  return Text;
}

// The hidden test switch that picks the first way tried, for the runner's own tests.
TEST(CommitMethod, TheEnvironmentPicksTheFirstWay) {
  const char* Saved = std::getenv("QUORVANE_BATCH_COMMIT");
  const std::string Before = Saved != nullptr ? Saved : "";
  const std::pair<const char*, TCommitMethod> Cases[] = {
      {"rename", TCommitMethod::Rename}, {"link", TCommitMethod::Link}, {"create", TCommitMethod::Create},
      {"", TCommitMethod::Rename},       {"LINK", TCommitMethod::Rename}};
  for (const auto& [Value, Method] : Cases) {
    ::setenv("QUORVANE_BATCH_COMMIT", Value, 1);
    EXPECT_EQ(CommitMethodFromEnvironment(), Method) << Value;
  }
  ::unsetenv("QUORVANE_BATCH_COMMIT");
  EXPECT_EQ(CommitMethodFromEnvironment(), TCommitMethod::Rename);
  EXPECT_EQ(TOutputRules().Method, TCommitMethod::Rename);
  if (Saved != nullptr) ::setenv("QUORVANE_BATCH_COMMIT", Before.c_str(), 1);
}

using TNoReplaceMoveTest = TOutputFolderTest;

TEST_F(TNoReplaceMoveTest, EveryWayMovesIntoAFreeNameAndNeverReplaces) {
  const int Here = AT_FDCWD;
  for (TCommitMethod Method : Methods) {
    SCOPED_TRACE(NameOf(Method));
    WriteText("from", "new\n");
    TCommitMethod Used = Method;
    int Error = 0;
    ASSERT_EQ(MoveNoReplace(Here, "from", Here, "to", Used, Error), TMoveResult::Moved) << std::strerror(Error);
    EXPECT_EQ(Used, Method);  // a local disk takes every way: no fallback
    EXPECT_EQ(ReadAll("to"), "new\n");
    EXPECT_FALSE(fs::exists("from"));

    WriteText("from", "newer\n");
    EXPECT_EQ(MoveNoReplace(Here, "from", Here, "to", Used, Error), TMoveResult::Exists);
    EXPECT_EQ(Error, EEXIST);
    EXPECT_EQ(ReadAll("to"), "new\n");
    EXPECT_EQ(ReadAll("from"), "newer\n");

    EXPECT_EQ(MoveNoReplace(Here, "gone", Here, "elsewhere", Used, Error), TMoveResult::Failed);
    EXPECT_EQ(Error, ENOENT);
    EXPECT_EQ(Listing("."), (std::vector<std::string>{"from", "to"}));
    fs::remove("from");
    fs::remove("to");
  }
}

using TCommitTest = TOutputFolderTest;

// Each way puts the whole set in place, with the ordinary mode of a new file, its manifest beside
// it and no temporary file left.
TEST_F(TCommitTest, EveryWayCommitsTheWholeSet) {
  for (TCommitMethod Method : Methods) {
    SCOPED_TRACE(NameOf(Method));
    {
      TTwoTables Tables({.Force = false, .Method = Method});
      ASSERT_EQ(Tables.Problem, "");
      const TCommitReport Report = Tables.Set.Commit(SampleRun());
      EXPECT_TRUE(Report.Committed()) << Joined(Report.Lines);
      EXPECT_EQ(Tables.Set.MethodUsed(), Method);
    }
    EXPECT_EQ(Listing("."), (std::vector<std::string>{"a.csv", "a.csv.manifest.json", "s.csv", "s.csv.manifest.json"}));
    EXPECT_EQ(ReadAll("a.csv"), CsvText);
    EXPECT_EQ(ReadAll("s.csv"), SummaryText);
    for (const char* Name : {"a.csv", "s.csv", "a.csv.manifest.json"})
      EXPECT_EQ(fs::status(Name).permissions(), fs::perms(0644)) << Name;
    const auto Manifest = nlohmann::json::parse(ReadAll("a.csv.manifest.json"));
    EXPECT_EQ(Manifest["file"]["name"], "a.csv");
    EXPECT_EQ(Manifest["file"]["data_rows"], 2);
    for (const auto& Entry : fs::directory_iterator(".")) fs::remove(Entry.path());
  }
}

// While the work lasts the targets are untouched and the outputs sit under short hidden names that
// say whose they are; an interrupted run (Abandon) leaves the folder exactly as it was, "keep me"
// included.
TEST_F(TCommitTest, TargetsAreUntouchedUntilTheCommit) {
  WriteText("a.csv", "keep me\n");
  const auto Before = fs::last_write_time("a.csv");
  {
    TTwoTables Tables({.Force = true, .Method = TCommitMethod::Rename});
    ASSERT_EQ(Tables.Problem, "");
    Tables.Set.Stream(Tables.Csv).Flush();
    const std::vector<std::string> Hidden = HiddenIn(".");
    ASSERT_EQ(Hidden.size(), 4u);  // the two tables and their manifests
    const std::string Owned = ".quorvane-" + OwnerTag() + "-";
    for (const std::string& Name : Hidden) {
      EXPECT_EQ(Name.rfind(Owned, 0), 0u) << Name;
      EXPECT_LE(Name.size(), Owned.size() + 6 + std::string(".json").size()) << Name;
    }
    EXPECT_EQ(ReadAll(Tables.Set.WritePath(Tables.Csv)), CsvText);
    EXPECT_EQ(ReadAll("a.csv"), "keep me\n");
    EXPECT_FALSE(fs::exists("s.csv"));
    Tables.Set.Abandon();
  }
  EXPECT_EQ(Listing("."), std::vector<std::string>{"a.csv"});
  EXPECT_EQ(ReadAll("a.csv"), "keep me\n");
  EXPECT_EQ(fs::last_write_time("a.csv"), Before);
}

// The longest name that leaves room for its manifest's suffix works end to end.
TEST_F(TCommitTest, TheLongestNameIsWrittenWithItsManifest) {
  const std::string Name(241, 'n');
  {
    TOutputSet Set({.Force = false, .Method = TCommitMethod::Rename});
    const auto Csv = Set.Add({"--csv", Name});
    ASSERT_EQ(Set.Prepare(), "");
    Set.Stream(Csv).Write(CsvText);
    const TCommitReport Report = Set.Commit(SampleRun());
    ASSERT_TRUE(Report.Committed()) << Joined(Report.Lines);
  }
  EXPECT_EQ(ReadAll(Name), CsvText);
  EXPECT_EQ(nlohmann::json::parse(ReadAll(Name + ".manifest.json"))["file"]["name"], Name);
}

// Two runs writing the same names: the target appears between the checks and the commit. The
// loser puts nothing in place (a file it had put in place is taken back), says which file
// appeared, and keeps every output complete under the names it prints; the winner's file stays.
TEST_F(TCommitTest, TheLoserOfARaceCommitsNothingAndKeepsEverything) {
  struct TCase {
    const char* Appears;  // the target the other run puts in place first
    const char* Flag;
  };
  const TCase Cases[] = {{"a.csv", "--csv"}, {"s.csv", "--summary"}, {"s.csv.manifest.json", "--summary"}};
  for (TCommitMethod Method : Methods)
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(std::string(NameOf(Method)) + ", " + Case.Appears);
      TCommitReport Report;
      {
        TTwoTables Tables({.Force = false, .Method = Method});
        ASSERT_EQ(Tables.Problem, "");
        WriteText(Case.Appears, "the other run's\n");
        Report = Tables.Set.Commit(SampleRun());
      }
      EXPECT_EQ(Report.End, TCommitReport::TEnd::Appeared);
      ASSERT_FALSE(Report.Lines.empty());
      EXPECT_EQ(Report.Lines[0], std::string(Case.Flag) + ": '" + Case.Appears +
                                     "' appeared while this run was working (another run may be writing the same "
                                     "files); no output of this run was put in place");
      EXPECT_EQ(ReadAll(Case.Appears), "the other run's\n");
      // Nothing of the loser is in place; its four outputs are kept, complete, and listed.
      std::vector<std::string> Expected = HiddenIn(".");
      Expected.push_back(Case.Appears);
      std::sort(Expected.begin(), Expected.end());
      EXPECT_EQ(Listing("."), Expected);
      ASSERT_EQ(Report.Kept.size(), 4u) << Joined(Report.Lines);
      EXPECT_EQ(ReadAll(Report.Kept[0]), CsvText);
      EXPECT_EQ(ReadAll(Report.Kept[2]), SummaryText);
      EXPECT_EQ(nlohmann::json::parse(ReadAll(Report.Kept[1]))["file"]["name"], "a.csv");
      EXPECT_EQ(nlohmann::json::parse(ReadAll(Report.Kept[3]))["file"]["name"], "s.csv");
      for (const std::string& Kept : Report.Kept) {
        EXPECT_NE(Joined(Report.Lines).find("is kept complete as '" + Kept + "'"), std::string::npos) << Kept;
        EXPECT_TRUE(Kept.starts_with(".quorvane-")) << Kept;
      }
      for (const auto& Entry : fs::directory_iterator(".")) fs::remove(Entry.path());
    }
}

// With --force a commit that fails (the place of the second output became a folder, or a FIFO)
// takes back the first: the replaced file is restored from the hard link kept beside it, the same
// file as before (same inode), and this run's outputs are kept under the names it prints.
TEST_F(TCommitTest, AFailedCommitRestoresTheReplacedFiles) {
  struct TCase {
    const char* Name;
    std::function<void()> Spoil;  // done to s.csv between the checks and the commit
    std::string Reason;
  };
  const TCase Cases[] = {
      {"folder", [] { fs::create_directory("s.csv"); }, "--summary: 's.csv' is now a folder; --force replaces regular files only"},
      {"fifo", [] { ::mkfifo("s.csv", 0644); }, "--summary: 's.csv' is now a FIFO (named pipe); --force replaces regular files only"},
  };
  for (TCommitMethod Method : Methods)
    for (const TCase& Case : Cases) {
      SCOPED_TRACE(std::string(NameOf(Method)) + ", " + Case.Name);
      WriteText("a.csv", "keep me\n");
      WriteText("a.csv.manifest.json", "old manifest\n");
      struct stat Before {};
      ASSERT_EQ(::stat("a.csv", &Before), 0);
      TCommitReport Report;
      {
        TTwoTables Tables({.Force = true, .Method = Method});
        ASSERT_EQ(Tables.Problem, "");
        Case.Spoil();
        Report = Tables.Set.Commit(SampleRun());
      }
      EXPECT_EQ(Report.End, TCommitReport::TEnd::Failed);
      ASSERT_FALSE(Report.Lines.empty());
      EXPECT_EQ(Report.Lines[0], Case.Reason + "; the outputs already put in place were taken back");
      EXPECT_EQ(ReadAll("a.csv"), "keep me\n");
      EXPECT_EQ(ReadAll("a.csv.manifest.json"), "old manifest\n");
      struct stat Status {};
      ASSERT_EQ(::stat("a.csv", &Status), 0);
      EXPECT_EQ(Status.st_ino, Before.st_ino);
      EXPECT_EQ(Status.st_nlink, 1u);  // no backup link left behind
      ASSERT_EQ(Report.Kept.size(), 4u) << Joined(Report.Lines);
      EXPECT_EQ(ReadAll(Report.Kept[0]), CsvText);
      std::vector<std::string> Expected = Report.Kept;
      for (const char* Name : {"a.csv", "a.csv.manifest.json", "s.csv"}) Expected.push_back(Name);
      if (std::string(Case.Name) == "folder") Expected.back() += "/";
      std::sort(Expected.begin(), Expected.end());
      EXPECT_EQ(Listing("."), Expected);
      for (const auto& Entry : fs::directory_iterator(".")) fs::remove_all(Entry.path());
    }
}

// A failure at the very first step says that nothing was put in place.
TEST_F(TCommitTest, AFailureAtTheFirstStepPutsNothingInPlace) {
  TCommitReport Report;
  {
    TTwoTables Tables({.Force = true, .Method = TCommitMethod::Rename});
    ASSERT_EQ(Tables.Problem, "");
    fs::create_directory("a.csv");
    Report = Tables.Set.Commit(SampleRun());
  }
  EXPECT_EQ(Report.End, TCommitReport::TEnd::Failed);
  EXPECT_EQ(Report.Lines.at(0), "--csv: 'a.csv' is now a folder; --force replaces regular files only; no output of this "
                                "run was put in place");
  EXPECT_EQ(Report.Kept.size(), 4u);
  EXPECT_FALSE(fs::exists("s.csv"));
}

// With --force every replaced file is replaced whole and its backup removed at the end.
TEST_F(TCommitTest, ForceReplacesRegularFilesAndLeavesNoBackup) {
  for (TCommitMethod Method : Methods) {
    SCOPED_TRACE(NameOf(Method));
    WriteText("a.csv", "keep me\n");
    WriteText("target.csv", "pointed at\n");
    fs::create_symlink("target.csv", "s.csv");
    {
      TTwoTables Tables({.Force = true, .Method = Method});
      ASSERT_EQ(Tables.Problem, "");
      const TCommitReport Report = Tables.Set.Commit(SampleRun());
      ASSERT_TRUE(Report.Committed()) << Joined(Report.Lines);
    }
    EXPECT_EQ(ReadAll("a.csv"), CsvText);
    EXPECT_EQ(ReadAll("s.csv"), SummaryText);
    EXPECT_FALSE(fs::is_symlink("s.csv"));  // the link is replaced, not the file it pointed at
    EXPECT_EQ(ReadAll("target.csv"), "pointed at\n");
    EXPECT_EQ(Listing("."), (std::vector<std::string>{"a.csv", "a.csv.manifest.json", "s.csv", "s.csv.manifest.json",
                                                     "target.csv"}));
    for (const auto& Entry : fs::directory_iterator(".")) fs::remove(Entry.path());
  }
}

// A commit that fails for real: the second output's folder stops taking changes after the checks
// (it turns immutable, on a tmpfs of a private mount namespace). The first output, already in
// place, is taken back: a new file goes back to its temporary name, a replaced file comes back.
TEST_F(TCommitTest, AFolderThatRefusesTheCommitTakesBackTheFirstOutput) {
  fs::create_directory("late");
  std::string Why;
  const auto Answer = InPrivateMounts({}, [] {
    std::string Lines;
    for (bool Force : {false, true}) {
      if (Force) WriteText("a.csv", "keep me\n");
      if (std::string Problem = MountTmpfs("late"); !Problem.empty()) return Problem;
      TTwoTables Tables({.Force = Force, .Method = TCommitMethod::Rename}, "a.csv", "late/s.csv");
      if (!Tables.Problem.empty()) return "prepare: " + Tables.Problem;
      if (std::string Problem = MakeImmutable("late"); !Problem.empty()) return Problem;
      const TCommitReport Report = Tables.Set.Commit(SampleRun());
      if (Report.Lines.empty() || Report.Kept.empty()) return "committed: " + Joined(Report.Lines);
      Lines += Report.Lines.front() + "\n";
      Lines += "a.csv: " + (fs::exists("a.csv") ? ReadAll("a.csv") : std::string("none\n"));
      Lines += "kept: " + ReadAll(Report.Kept.front());
      for (const std::string& Kept : Report.Kept)
        if (!Kept.starts_with("late/")) fs::remove(Kept);
      ::umount2("late", MNT_DETACH);
    }
    return Lines;
  }, Why);
  if (!Answer) GTEST_SKIP() << "a tmpfs of its own needs a private mount namespace: " << Why;
  const std::string Failed = "--summary: cannot put 'late/s.csv' in place: Operation not permitted; the outputs already "
                             "put in place were taken back\n";
  EXPECT_EQ(*Answer, Failed + "a.csv: none\nkept: " + CsvText + Failed + "a.csv: keep me\nkept: " + CsvText);
}

// A set whose output could not be written whole (a full disk) puts nothing in place and keeps
// the outputs that are complete.
TEST_F(TCommitTest, AnOutputThatFailedToWriteStopsTheCommit) {
  std::string Why;
  fs::create_directory("small");
  const auto Answer = InPrivateMounts({}, [] {
    if (std::string Problem = MountTmpfs("small", "size=64k"); !Problem.empty()) return Problem;
    TTwoTables Tables({.Force = false, .Method = TCommitMethod::Rename}, "a.csv", "small/s.csv");
    if (!Tables.Problem.empty()) return "prepare: " + Tables.Problem;
    const std::string Big(1 << 20, 'x');
    Tables.Set.Stream(Tables.Summary).Write(Big);
    const TCommitReport Report = Tables.Set.Commit(SampleRun());
    std::string Lines = Joined(Report.Lines);
    Lines += "a.csv: " + std::string(fs::exists("a.csv") ? "in place" : "none") + "\n";
    Lines += "small: " + std::to_string(Listing("small").size()) + "\n";
    Lines += "kept: " + std::to_string(Report.Kept.size()) + " " + ReadAll(Report.Kept.at(0));
    return Lines;
  }, Why);
  if (!Answer) GTEST_SKIP() << "a small tmpfs needs a private mount namespace: " << Why;
  EXPECT_TRUE(Answer->starts_with("--summary: cannot write 'small/s.csv': No space left on device\n")) << *Answer;
  EXPECT_NE(Answer->find("no output of this run was put in place\n"), std::string::npos) << *Answer;
  EXPECT_NE(Answer->find("a.csv: none\nsmall: 0\nkept: 2 " + CsvText), std::string::npos) << *Answer;
}

}  // namespace
}  // namespace quorvane::testing
