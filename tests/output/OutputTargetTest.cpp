// The checks made before any work: every spelling of one target is caught by identity, only
// regular files are replaced, and every path problem is told in words, naming the flag, with
// nothing left behind. Each table row sets up a small folder and reads Prepare's one line.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>

#include "OutputFixture.h"
#include "output/OutputSet.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

// One output as a table row spells it. Kind comes last and defaults to Table, so rows for CSV
// files give only flag and path, and rows for pictures or picture folders name the kind as well.
struct TFlagPath {
  const char* Flag;
  std::string Path;
  TOutputKind Kind = TOutputKind::Table;
};

// Prepare's line for these outputs; the set is abandoned again when it passes.
std::string PrepareProblem(const std::vector<TFlagPath>& Outputs, bool Force, uint64_t PictureRuns = 2) {
  TOutputSet Set({.Force = Force, .Method = TCommitMethod::Rename});
  // The order of Outputs matters to the rows: a clash is expected to be told against the later
  // output and to name the earlier one. With './out' for --csv first and 'out/' for --png-dir
  // second, the line starts with --png-dir. FirstRun is fixed at 1, so PictureRuns = 2 makes a
  // picture folder claim the files of runs 1 and 2.
  for (const TFlagPath& Output : Outputs)
    Set.Add({.Flag = Output.Flag, .Path = Output.Path, .Kind = Output.Kind, .FirstRun = 1, .RunCount = PictureRuns});
  // The line is taken before Abandon, which runs whether Prepare passed or refused. Callers list
  // the folders right afterwards, so their checks cover what both calls leave behind.
  std::string Problem = Set.Prepare();
  Set.Abandon();
  return Problem;
}

// The scratch folder of every identity case: d/a.csv (with a hard link d/h.csv), a symbolic link
// l to d, and an existing picture folder pics.
void MakeIdentityFolder() {
  // The paths are relative and rely on the fixture having made the scratch folder the working
  // folder. The order counts too: d must exist before a file is written into it, and a hard link
  // needs its file to exist.
  fs::create_directory("d");
  WriteText("d/a.csv", "keep me\n");
  fs::create_hard_link("d/a.csv", "d/h.csv");
  fs::create_directory_symlink("d", "l");
  fs::create_directory("pics");
}

using TIdentityTest = TOutputFolderTest;

TEST_F(TIdentityTest, EverySpellingOfOneTargetIsCaught) {
  MakeIdentityFolder();
  const std::string Absolute = (Scratch.Path / "x.csv").string();
  struct TCase {
    std::vector<TFlagPath> Outputs;
    // Compared as a prefix, so a row may stop as soon as the text has named both sides of the
    // clash.
    std::string Problem;  // empty: accepted
  };
  // Some rows turn on how links resolve: l points to d, so 'l/..' is the parent of d, the scratch
  // folder itself, and 'd/../l/../d/a.csv' ends at d/a.csv. The picture rows use the default of
  // two runs: pics/run-2-map.png is claimed by the folder and refused, while pics/run-3-map.png
  // lies past the range and is accepted. The name 'b.manifest.json.x' is a near miss that must not
  // be taken for the manifest of 'b'.
  const TCase Cases[] = {
      // one new file
      {{{"--csv", "a.csv"}, {"--summary", "./a.csv"}}, "--summary: './a.csv' would be the same as the file of --csv ('a.csv')"},
      {{{"--csv", "d/n.csv"}, {"--summary", "d/../d/n.csv"}}, "--summary: 'd/../d/n.csv' would be the same as the file of --csv"},
      {{{"--csv", "d/n.csv"}, {"--summary", "l/n.csv"}}, "--summary: 'l/n.csv' would be the same as the file of --csv ('d/n.csv')"},
      {{{"--csv", Absolute}, {"--summary", "x.csv"}}, "--summary: 'x.csv' would be the same as the file of --csv"},
      {{{"--csv", "d//n.csv"}, {"--map-png", "./d/./n.csv", TOutputKind::Picture}}, "--map-png: './d/./n.csv' would be the same"},
      // one existing file (with --force)
      {{{"--csv", "d/a.csv"}, {"--summary", "l/a.csv"}}, "--summary: 'l/a.csv' would be the same as the file of --csv ('d/a.csv')"},
      {{{"--csv", "d/a.csv"}, {"--summary", "d/h.csv"}}, "--summary: 'd/h.csv' would be the same as the file of --csv ('d/a.csv')"},
      {{{"--csv", "d/a.csv"}, {"--chart-png", "d/../l/../d/a.csv", TOutputKind::Picture}}, "--chart-png: 'd/../l/../d/a.csv' would be the same"},
      // a file and another output's manifest
      {{{"--csv", "a.csv"}, {"--summary", "a.csv.manifest.json"}},
       "--summary: 'a.csv.manifest.json' would be the same as the manifest of --csv ('a.csv.manifest.json')"},
      {{{"--csv", "b"}, {"--summary", "b.manifest.json.x"}, {"--map-png", "./b.manifest.json", TOutputKind::Picture}},
       "--map-png: './b.manifest.json' would be the same as the manifest of --csv"},
      // files and the picture folder
      {{{"--png-dir", "out", TOutputKind::PictureFolder}, {"--csv", "out"}}, "--csv: 'out' would be the same as the folder of --png-dir ('out')"},
      {{{"--csv", "./out"}, {"--png-dir", "out/", TOutputKind::PictureFolder}}, "--png-dir: 'out/' would be the same as the file of --csv ('./out')"},
      {{{"--csv", "new"}, {"--png-dir", "new/deeper", TOutputKind::PictureFolder}}, "--png-dir: 'new/deeper' would be the same as the file of --csv ('new')"},
      {{{"--png-dir", "pics", TOutputKind::PictureFolder}, {"--csv", "pics/run-2-map.png"}}, "--csv: 'pics/run-2-map.png' is one of the files --png-dir 'pics' will hold"},
      {{{"--png-dir", "pics", TOutputKind::PictureFolder}, {"--map-png", "l/../pics/manifest.json", TOutputKind::Picture}},
       "--map-png: 'l/../pics/manifest.json' is one of the files --png-dir 'pics' will hold"},
      // different targets
      {{{"--csv", "a.csv"}, {"--summary", "b.csv"}}, ""},
      {{{"--csv", "d/n.csv"}, {"--summary", "n.csv"}}, ""},
      {{{"--csv", "d/a.csv"}, {"--summary", "a.csv"}}, ""},
      {{{"--png-dir", "pics", TOutputKind::PictureFolder}, {"--csv", "pics/run-3-map.png"}}, ""},
      {{{"--png-dir", "pics", TOutputKind::PictureFolder}, {"--csv", "pics/sweep.csv"}}, ""},
  };
  // Taken once, before the first case, so a name left behind by one row also fails the rows after
  // it.
  const std::vector<std::string> Before = Listing(".");
  for (const TCase& Case : Cases) {
    std::string Shown;
    for (const TFlagPath& Output : Case.Outputs) Shown += std::string(Output.Flag) + " " + Output.Path + " ";
    // Force is on because d/a.csv exists: without it, the accepted row that writes d/a.csv and
    // a.csv would be refused for the existing file, and identity would not be what is tested.
    const std::string Problem = PrepareProblem(Case.Outputs, true);
    // An accepted row needs the exact comparison. A prefix of length 0 equals the start of every
    // message, so the other branch would let a refusal pass as acceptance.
    if (Case.Problem.empty()) EXPECT_EQ(Problem, "") << Shown;
    else EXPECT_EQ(Problem.substr(0, Case.Problem.size()), Case.Problem) << Shown << "\n got: " << Problem;
    EXPECT_EQ(Listing("."), Before) << Shown;
    // Listing does not descend into subfolders, so d and pics are checked apart from the working
    // folder. It shows hidden names, which would reveal a leftover temporary file.
    EXPECT_EQ(Listing("d"), (std::vector<std::string>{"a.csv", "h.csv"})) << Shown;
    EXPECT_EQ(Listing("pics"), std::vector<std::string>{}) << Shown;
  }
  // The listings compare names only; this shows that the content outlived every forced Prepare.
  EXPECT_EQ(ReadAll("d/a.csv"), "keep me\n");
}

// Makes a socket file at Path, as a server would.
void MakeSocket(const std::string& Path) {
  // It is bind that creates the file, and closing the descriptor does not remove it, so the socket
  // stays in the folder with nobody listening. A failed ASSERT here returns from this helper only,
  // and the calling test goes on.
  const int Fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(Fd, 0);
  sockaddr_un Address{};
  Address.sun_family = AF_UNIX;
  // sun_path is a small fixed array. Copying at most its size less one into a zeroed structure
  // keeps the final zero byte. The caller's relative name 'socket' fits however long the scratch
  // folder's own path is.
  std::strncpy(Address.sun_path, Path.c_str(), sizeof Address.sun_path - 1);
  ASSERT_EQ(::bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof Address), 0) << std::strerror(errno);
  ::close(Fd);
}

using TSpecialFileTest = TOutputFolderTest;

// --force replaces regular files only. Every special file here is made inside the scratch
// folder: the character device is a node made with mknod (the numbers of a null device), never
// anything under /dev.
TEST_F(TSpecialFileTest, ForceRefusesEverythingButRegularFiles) {
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  MakeSocket("socket");
  const bool Root = ::geteuid() == 0;
  if (Root) {
    ASSERT_EQ(::mknod("device", S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
  }
  fs::create_symlink("fifo", "to-fifo");
  // Without root there is no 'device', and this link then points to nothing. That is why the
  // to-device row is marked NeedsRoot as well as the device row: its message would otherwise be
  // the one for a dangling link.
  fs::create_symlink("device", "to-device");
  fs::create_symlink("missing", "to-nothing");
  fs::create_directory("folder");
  fs::create_directory_symlink("folder", "to-folder");
  WriteText("regular", "keep me\n");
  fs::create_symlink("regular", "to-regular");

  struct TCase {
    const char* Flag;
    const char* Path;
    TOutputKind Kind;
    const char* Problem;  // empty: accepted
    bool NeedsRoot;
  };
  // Each row runs with Force on, so a refusal here comes from the kind of file and not from its
  // mere existence. The last two rows are the counterpart: a regular file passes, and so does a
  // symbolic link that leads to one.
  const TCase Cases[] = {
      {"--csv", "fifo", TOutputKind::Table, "--csv: 'fifo' is a FIFO (named pipe); only a regular file can be replaced, and only with --force", false},
      {"--summary", "socket", TOutputKind::Table, "--summary: 'socket' is a socket; only a regular file can be replaced", false},
      {"--csv", "device", TOutputKind::Table, "--csv: 'device' is a character device; only a regular file can be replaced", true},
      {"--map-png", "to-fifo", TOutputKind::Picture, "--map-png: 'to-fifo' is a symbolic link to a FIFO (named pipe); only a regular", false},
      {"--chart-png", "to-device", TOutputKind::Picture, "--chart-png: 'to-device' is a symbolic link to a character device;", true},
      {"--csv", "to-nothing", TOutputKind::Table, "--csv: 'to-nothing' is a symbolic link to nothing; only a regular file", false},
      {"--csv", "folder", TOutputKind::Table, "--csv: 'folder' is a folder; give a file name", false},
      {"--csv", "to-folder", TOutputKind::Table, "--csv: 'to-folder' is a symbolic link to a folder; give a file name", false},
      {"--png-dir", "fifo", TOutputKind::PictureFolder, "--png-dir: 'fifo' is a FIFO (named pipe), not a folder", false},
      {"--png-dir", "regular", TOutputKind::PictureFolder, "--png-dir: 'regular' is a regular file, not a folder", false},
      {"--csv", "regular", TOutputKind::Table, "", false},
      {"--csv", "to-regular", TOutputKind::Table, "", false},
  };
  const std::vector<std::string> Before = Listing(".");
  for (const TCase& Case : Cases) {
    if (Case.NeedsRoot && !Root) {
      // The row is skipped with a printed note, since GTEST_SKIP would return from the whole test
      // and drop the rows that need no root.
      std::cout << "[  SKIPPED ] " << Case.Path << ": making a device node needs root\n";
      continue;
    }
    const std::string Problem = PrepareProblem({{Case.Flag, Case.Path, Case.Kind}}, true);
    const std::string Expected = Case.Problem;
    if (Expected.empty()) EXPECT_EQ(Problem, "") << Case.Path;
    else EXPECT_EQ(Problem.substr(0, Expected.size()), Expected) << Case.Path << "\n got: " << Problem;
    EXPECT_EQ(Listing("."), Before) << Case.Path;
  }
  struct stat Status {};
  // The listings would not notice a FIFO replaced by a regular file of the same name, so the type
  // is read back. lstat looks at the name itself and does not follow a link.
  ASSERT_EQ(::lstat("fifo", &Status), 0);
  EXPECT_TRUE(S_ISFIFO(Status.st_mode));
  ASSERT_EQ(::lstat("socket", &Status), 0);
  EXPECT_TRUE(S_ISSOCK(Status.st_mode));
  if (Root) {
    ASSERT_EQ(::lstat("device", &Status), 0);
    EXPECT_TRUE(S_ISCHR(Status.st_mode));
  }
}

using TPathProblemTest = TOutputFolderTest;

// Every path problem that can be known before the work, with its one line; nothing is left.
TEST_F(TPathProblemTest, KnownBeforeTheWork) {
  WriteText("file", "x\n");
  WriteText("taken.csv", "keep me\n");
  // Only the manifest exists, not listed.csv itself, so the row for listed.csv is refused because
  // of a file the user did not name.
  WriteText("listed.csv.manifest.json", "{}\n");
  fs::create_directory("folder");
  fs::create_directory("pics");
  // The rows run with one picture run, so this file of run 2 is outside the claimed names and must
  // not be reported. The FIFO at run-1-map.png is inside them and is.
  WriteText("pics/run-2-chart.png", "old picture");
  ASSERT_EQ(::mkfifo("pics/run-1-map.png", 0644), 0);
  // A file name can have 255 bytes and '.manifest.json' takes 14 of them, so 241 is the longest
  // accepted name and 242 the first one refused.
  const std::string Longest(241, 'n'), TooLong(242, 'n');
  struct TCase {
    std::vector<TFlagPath> Outputs;
    bool Force;
    std::string Problem;
  };
  // The FIFO in pics is refused with Force on and off alike, while taken.csv and listed.csv change
  // from refused to accepted with it. In the first accepted row 'folder/' stands before a name of
  // 241 bytes: the limit counts the last name, not the whole path.
  const TCase Cases[] = {
      {{{"--csv", "file/a.csv"}}, false, "--csv: 'file' is a regular file, not a folder"},
      {{{"--summary", "folder/../file/deeper/a.csv"}}, false, "--summary: 'folder/../file' is a regular file, not a folder"},
      {{{"--csv", "nowhere/a.csv"}}, false, "--csv: the folder 'nowhere' does not exist"},
      {{{"--csv", "folder/nowhere/a.csv"}}, false, "--csv: the folder 'folder/nowhere' does not exist"},
      {{{"--csv", "/proc/x.csv"}}, false, "--csv: the folder '/proc' does not take new files"},
      {{{"--csv", TooLong}}, false, "--csv: the name '" + std::string(40, 'n') + "...' is 242 bytes long; a name can have at most 241 bytes, leaving room for '.manifest.json' in its manifest's name"},
      {{{"--map-png", "folder/" + TooLong, TOutputKind::Picture}}, false, "--map-png: the name '" + std::string(40, 'n') + "...' is 242 bytes long"},
      {{{"--png-dir", std::string(256, 'p'), TOutputKind::PictureFolder}}, false, "--png-dir: the name '" + std::string(40, 'p') + "...' is 256 bytes long; a name can have at most 255 bytes"},
      {{{"--csv", "folder"}}, false, "--csv: 'folder' is a folder; give a file name"},
      {{{"--csv", "folder/"}}, false, "--csv: 'folder/' names a folder; give a file name"},
      {{{"--summary", "nothing-yet/"}}, false, "--summary: 'nothing-yet/' names a folder; give a file name"},
      {{{"--csv", "."}}, false, "--csv: '.' names a folder; give a file name"},
      {{{"--csv", "taken.csv"}}, false, "--csv: 'taken.csv' exists; add --force to replace it"},
      {{{"--csv", "listed.csv"}}, false, "--csv: its manifest 'listed.csv.manifest.json' exists; add --force to replace it"},
      {{{"--csv", "out"}, {"--png-dir", "out", TOutputKind::PictureFolder}}, false, "--png-dir: 'out' would be the same as the file of --csv ('out')"},
      {{{"--csv", "-"}, {"--summary", "-"}}, false, "--summary: '-' (standard output) is already taken by --csv; only one output can go to standard output"},
      {{{"--map-png", "-", TOutputKind::Picture}}, false, "--map-png: '-' (standard output) is not accepted here; give a file name"},
      {{{"--png-dir", "file", TOutputKind::PictureFolder}}, false, "--png-dir: 'file' is a regular file, not a folder"},
      {{{"--png-dir", "file/pics", TOutputKind::PictureFolder}}, false, "--png-dir: 'file' is a regular file, not a folder"},
      {{{"--png-dir", "pics", TOutputKind::PictureFolder}}, true, "--png-dir: 'pics/run-1-map.png' is a FIFO (named pipe); only a regular file can be replaced"},
      {{{"--png-dir", "pics/", TOutputKind::PictureFolder}}, false, "--png-dir: 'pics/run-1-map.png' is a FIFO"},
      {{{"--png-dir", "/proc", TOutputKind::PictureFolder}}, false, "--png-dir: the folder '/proc' does not take new files"},
      // accepted
      {{{"--csv", Longest}, {"--summary", "folder/" + Longest}}, false, ""},
      {{{"--csv", "-"}, {"--summary", "s.csv"}}, false, ""},
      {{{"--csv", "taken.csv"}, {"--summary", "listed.csv"}}, true, ""},
  };
  const std::vector<std::string> Before = Listing(".");
  for (const TCase& Case : Cases) {
    std::string Shown;
    // Cut to 50 characters so that the rows with names of over 240 bytes keep a failure message
    // readable.
    for (const TFlagPath& Output : Case.Outputs) Shown += std::string(Output.Flag) + " " + Output.Path.substr(0, 50) + " ";
    const std::string Problem = PrepareProblem(Case.Outputs, Case.Force, 1);
    if (Case.Problem.empty()) EXPECT_EQ(Problem, "") << Shown;
    else EXPECT_EQ(Problem.substr(0, Case.Problem.size()), Case.Problem) << Shown << "\n got: " << Problem;
    EXPECT_EQ(Listing("."), Before) << Shown;
    EXPECT_EQ(Listing("folder"), std::vector<std::string>{}) << Shown;
    EXPECT_EQ(Listing("pics"), (std::vector<std::string>{"run-1-map.png", "run-2-chart.png"})) << Shown;
  }
}

// A read-only place is found by creating the temporary file there, before the work. The place is
// a read-only tmpfs in a private mount namespace: chmod would not stop root, and CI runs as root.
TEST_F(TPathProblemTest, ReadOnlyPlacesAreFoundBeforeTheWork) {
  // Both folders must exist before the child process starts, because a tmpfs can only be mounted
  // on an existing folder.
  fs::create_directory("ro");
  fs::create_directory("ro-pics");
  struct TCase {
    const char* Flag;
    const char* Path;
    TOutputKind Kind;
    const char* Problem;
  };
  const TCase Cases[] = {
      {"--csv", "ro/a.csv", TOutputKind::Table, "--csv: cannot write into the folder 'ro': it is on a read-only file system"},
      {"--map-png", "ro/map.png", TOutputKind::Picture, "--map-png: cannot write into the folder 'ro': it is on a read-only file system"},
      {"--png-dir", "ro-pics", TOutputKind::PictureFolder, "--png-dir: cannot write into the folder 'ro-pics': it is on a read-only file system"},
      {"--png-dir", "ro/pics/deeper", TOutputKind::PictureFolder, "--png-dir: cannot make the folder 'ro/pics': Read-only file system"},
  };
  std::string Why;
  // The body runs in a forked child, where a failed EXPECT would be recorded in the child's memory
  // and lost when it exits. The lines are therefore gathered into one string, sent back, and
  // compared in the parent.
  const auto Answer = InPrivateMounts({"ro", "ro-pics"}, [&] {
    std::string Lines;
    for (const TCase& Case : Cases) Lines += PrepareProblem({{Case.Flag, Case.Path, Case.Kind}}, false) + "\n";
    return Lines;
  }, Why);
  if (!Answer) GTEST_SKIP() << "a read-only tmpfs needs a private mount namespace: " << Why;
  std::string Expected;
  for (const TCase& Case : Cases) Expected += std::string(Case.Problem) + "\n";
  // Whole lines are compared here, not prefixes, so each Problem of this table must be the
  // complete message.
  EXPECT_EQ(*Answer, Expected);
  // The mounts existed only in the child's namespace, so this sees the plain folders again.
  // 'ro-pics/' sorts first because '-' comes before '/' in byte order.
  EXPECT_EQ(Listing("."), (std::vector<std::string>{"ro-pics/", "ro/"}));
}

}  // namespace
}  // namespace quorvane::testing
