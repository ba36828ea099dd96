// Sweeps through the runner's command line: bad input refused before any work, output that does
// not depend on the threads or on sharding (with GNU parallel running the shards), tidy rows that
// agree with the log, whole-or-nothing files when interrupted, and no accidental overwrites.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>

#include "BatchCommand.h"
#include "model/QuotedText.h"
#include "output/StaleTemporaries.h"

namespace quorvane {
namespace {

using testing::RunBatch;

std::string CsvHeaderLine() {
  return "run,seed,distribution,parties,rounds,popularity,run_in_sequence,round,party,x,y,votes,last_votes,"
         "popularity_weight,voters,rule,vote_model\n";
}
using testing::RunInFolder;
using testing::TOutcome;
using testing::TScratchFolder;

std::vector<std::string> FilesIn(const std::filesystem::path& Folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder)) Names.push_back(Entry.path().string());
  return Names;
}

// One bad invocation: its status, a part of the one line on standard error, and the files left,
// which are always exactly the folder's fixtures (see BadInputFolder): nothing is created.
struct TBadInput {
  std::string Arguments;
  std::string Message;
  int Status = 2;
};

// The fixtures every case starts from: a folder "locked" (read-only for the cases that need it), a
// regular file and a FIFO, never a real device; and electorate files with one fault each.
std::vector<std::string> BadInputFixtures(const TScratchFolder& Folder) {
  std::filesystem::create_directory(Folder / "locked");
  { std::ofstream(Folder / "plain") << "keep me\n"; }
  for (const auto& [Name, Text] : std::vector<std::pair<const char*, std::string>>{
           {"empty.csv", ""},
           {"other-header.csv", "X,Y\n1,2\n"},
           {"not-integer.csv", "x,y\r\n1,2\r\n3,4.5\r\n"},
           {"outside.csv", "x,y\n20000,-20000\n20001,0\n"},
           {"short-row.csv", "x,y\n1,2\n7\n"},
           {"long-row.csv", "x,y\n1,2,3\n"},
           {"unreadable.csv", "x,y\n1,2\n"},
           {"nul-row.csv", std::string("x,y\n1,2\n3,\0\n", 12)}})
    std::ofstream(Folder / Name) << Text;
  std::filesystem::permissions(Folder / "unreadable.csv", std::filesystem::perms::none);
  if (::mkfifo((Folder / "pipe").c_str(), 0644) != 0) ADD_FAILURE() << "mkfifo";
  std::filesystem::create_hard_link(Folder / "plain", Folder / "hard");
  std::filesystem::create_directory_symlink("locked", Folder / "folder-link");
  std::filesystem::create_symlink("pipe", Folder / "pipe-link");
  std::vector<std::string> Names = FilesIn(Folder.Path);
  std::sort(Names.begin(), Names.end());
  return Names;
}

void ExpectRefused(const TBadInput& Case, const std::string& Wrapper = {}) {
  TScratchFolder Folder("bad-input");
  const std::vector<std::string> Fixtures = BadInputFixtures(Folder);
  const TOutcome Outcome = RunInFolder(Folder.Path, Wrapper + "\"$BATCH\" " + Case.Arguments);
  SCOPED_TRACE(Case.Arguments);
  EXPECT_EQ(Outcome.Status, Case.Status) << Outcome.Err;
  EXPECT_TRUE(Outcome.Out.empty());
  EXPECT_NE(Outcome.Err.find(Case.Message), std::string::npos) << Outcome.Err;
  EXPECT_EQ(Outcome.Err.find('\n'), Outcome.Err.size() - 1) << "one line: " << Outcome.Err;
  std::vector<std::string> Left = FilesIn(Folder.Path);
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, Fixtures) << "no file created";
  EXPECT_EQ(testing::ReadAll(Folder / "plain"), "keep me\n");
}

TEST(SweepCommand, BadInputIsRefusedBeforeAnyWork) {
  const std::string Long241(241, 'a');
  const TBadInput Cases[] = {
      {"--seeds 5..3 --csv out.csv", "--seeds: '5..3' is a reversed range"},
      {"--seeds '' --csv out.csv", "--seeds: '' is not a seed"},
      {"--seeds 1,,3 --csv out.csv", "--seeds: '' is not a seed"},
      {"--seeds 1..x --csv out.csv", "--seeds: '1..x' is not a range of seeds"},
      {"--seed 1,2 --csv out.csv", "use --seeds for several"},
      {"--seed 1 --seeds 2..3 --csv out.csv", "--seed excludes --seeds"},
      {"--parties 2,11 --csv out.csv", "--parties: '11' is not accepted; give a whole number from 1 to 10"},
      {"--parties 0", "--parties: '0' is not accepted; give a whole number from 1 to 10"},
      {"--voters 1000001", "--voters: '1000001' is not accepted; give a whole number from 0 to 1000000"},
      {"--voters 100,x", "--voters: 'x' is not accepted"},
      {"--rounds 1000001", "--rounds: '1000001' is not accepted; give a whole number from 1 to 1000000"},
      {"--cache-mb 1048577", "--cache-mb: '1048577' is not accepted; give a whole number from 0 to 1048576"},
      {"--distribution flat,round --csv out.csv", "--distribution: 'round' is not one of unimodal|bimodal|flat"},
      {"--rounds 20,0 --csv out.csv", "--rounds: '0' is not accepted; give a whole number from 1 to 1000000"},
      {"--popularity votes,none --csv out.csv", "--popularity: 'none' is not one of constant|votes"},
      {"--shard 0/3 --csv out.csv", "--shard: '0/3' is not K/N with 1 <= K <= N"},
      {"--shard 4/3 --csv out.csv", "--shard: '4/3' is not K/N with 1 <= K <= N"},
      {"--shard 1/0 --csv out.csv", "--shard: '1/0' is not K/N"},
      {"--shard 2 --csv out.csv", "--shard: '2' is not K/N"},
      {"--threads 0 --csv out.csv", "--threads: '0' is not accepted; give a whole number from 1 to 256"},
      {"--csv missing/out.csv", "--csv: the folder 'missing' does not exist"},
      {"--csv locked", "--csv: 'locked' is a folder"},
      {"--csv same.csv --summary same.csv", "--summary: 'same.csv' would be the same as the file of --csv"},
      {"--csv out.csv --frobnicate", "this argument was not expected: --frobnicate; accepted flags: --seed"},
      // One file under two spellings, and special files that --force does not replace.
      {"--seed 1 --csv a.csv --summary ./a.csv", "--summary: './a.csv' would be the same as the file of --csv"},
      {"--seed 1 --csv a.csv --summary locked/../a.csv", "--summary: 'locked/../a.csv' would be the same"},
      {"--csv pipe --force", "--csv: 'pipe' is a FIFO"},
      {"--summary pipe-link --force", "--summary: 'pipe-link'"},
      {"--csv plain --summary hard --force", "--summary: 'hard' would be the same as the file of --csv"},
      {"--csv locked/x.csv --summary folder-link/x.csv", "--summary: 'folder-link/x.csv' would be the same"},
      {"--csv - --summary -", "--summary: '-' (standard output) is already taken by --csv"},
      {"--png-dir -", "--png-dir: '-' (standard output) is not accepted here"},
      // Every path problem known before the work, for every output.
      {"--csv /proc/x.csv", "--csv: the folder '/proc' does not take new files"},
      {"--csv plain/x.csv", "--csv: 'plain' is a regular file, not a folder"},
      {"--map-png plain/m.png", "--map-png: 'plain' is a regular file, not a folder"},
      {"--chart-png locked", "--chart-png: 'locked' is a folder"},
      {"--map-png plain", "--map-png: 'plain' exists; add --force to replace it"},
      {"--csv " + Long241 + "a", "is 242 bytes long; a name can have at most 241 bytes"},
      {"--csv p --png-dir p", "--png-dir: 'p' would be the same as the file of --csv"},
      {"--png-dir pics --csv pics/rows.csv", "--csv: the folder 'pics' does not exist (--png-dir makes 'pics' only when "
                                             "its pictures are written, after the work; make the folder first)"},
      // Numbers: decimal digits only, the same rule everywhere; lists without empty items.
      {"--runs 010", "--runs: '010' is not accepted; give a whole number from 1 to 1000000 in decimal digits"},
      {"--runs 08", "--runs: '08' is not accepted"},
      {"--runs 0x10", "--runs: '0x10' is not accepted"},
      {"--runs +5", "--runs: '+5' is not accepted"},
      {"--runs ' 5'", "--runs: ' 5' is not accepted"},
      {"--runs 1000001", "--runs: '1000001' is not accepted"},
      {"--seed 0x10", "--seed: '0x10' is not a seed"},
      {"--seed 07", "--seed: '07' is not a seed"},
      {"--seed +5", "--seed: '+5' is not a seed"},
      {"--seeds 1..05", "--seeds: '1..05' is not a range of seeds"},
      {"--shard 01/3", "--shard: '01/3' is not K/N"},
      {"--shard ' 1/3'", "--shard: ' 1/3' is not K/N"},
      {"--parties 5,", "--parties: '5,' has an empty item; give one or more whole numbers from 1 to 10"},
      {"--popularity votes,", "--popularity: 'votes,' has an empty item; give one or more of constant|votes"},
      {"--parties ,5", "--parties: ',5' has an empty item"},
      {"--rounds 20,,50", "--rounds: '20,,50' has an empty item"},
      // Sizes by arithmetic; threads bounded.
      {"--seeds 0..4294967295 --runs 2", "--runs: the sweep would make more than 1000000000 runs"},
      {"--seeds 1..1000 --parties 2,3,5,10 --runs 1000000", "more than 1000000000 runs"},
      {"--threads 257", "--threads: '257' is not accepted; give a whole number from 1 to 256"},
      // Messages: the arguments in the order given, flags that take no value, one progress flag.
      {"--bar --foo", "these arguments were not expected: --bar --foo;"},
      {"--quiet=true,maybe", "--quiet: 'true,maybe' is not accepted; --quiet takes no value"},
      {"--quiet --progress lines", "--progress excludes --quiet; give only one of them"},
      {"--progress fancy", "--progress: 'fancy' is not one of auto|bar|lines|none"},
      // An electorate of one's own: every fault of the file named with its line and column, and
      // the settings it replaces refused beside it.
      {"--electorate none.csv --csv out.csv", "--electorate: 'none.csv': cannot be opened"},
      {"--electorate locked --csv out.csv", "--electorate: 'locked': is a folder, not a file"},
      {"--electorate empty.csv --csv out.csv", "--electorate: 'empty.csv': the file is empty"},
      {"--electorate other-header.csv", "--electorate: 'other-header.csv': line 1: the header must be exactly \"x,y\""},
      {"--electorate not-integer.csv", "'not-integer.csv': line 3, column y: \"4.5\" is not an integer"},
      {"--electorate outside.csv", "'outside.csv': line 3, column x: 20001 is outside -20000 .. 20000"},
      {"--electorate short-row.csv", "'short-row.csv': line 3, column y: missing value"},
      {"--electorate long-row.csv", "'long-row.csv': line 2: more than two values"},
      {"--electorate '' --csv out.csv", "--electorate: '' is not accepted; a name is needed"},
      {"--electorate outside.csv --distribution flat", "excludes"},
      {"--electorate outside.csv --voters 5", "excludes"},
      // Given start cells: one per party of a single party count, each on the grid, all different.
      {"--parties 2,3 --start '1,1;2,2'", "--start: start cells need a single value of --parties, not 2"},
      {"--parties 3 --start '1,1;2,2'", "--start: 2 start cells for 3 parties"},
      {"--start '1,1'", "--start: 1 start cells for 5 parties"},
      {"--parties 2 --start '1,1;51,2'", "--start: start cell 51,2 is outside 1 .. 50"},
      {"--parties 2 --start '0,1;5,2'", "--start: start cell 0,1 is outside 1 .. 50"},
      {"--parties 2 --start '3,3;3,3'", "--start: start cell 3,3 is given twice"},
      {"--parties 2 --start '1,1;2'", "--start: '1,1;2' is not accepted; give one column,row pair per party"},
      {"--parties 2 --start '1,1;2,2;'", "--start: '1,1;2,2;' is not accepted"},
      {"--stop-when-still=true,maybe", "--stop-when-still: 'true,maybe' is not accepted; --stop-when-still takes no value"},
      {"--start ''", "--start: '' is not accepted; give one column,row pair per party"},
      // A list flag given twice is refused like every flag given twice, never merged into one sweep.
      {"--parties 2 --parties 3 --csv out.csv", "--parties: given 2 times; give it once, with the values separated "
                                                "by commas (--parties 2,3)"},
      {"--rounds 1 --rounds 2 --csv out.csv", "--rounds: given 2 times"},
      {"--seeds 1..3 --rounds 200 --seeds 4", "--seeds: given 2 times"},
      {"--rules climber --rules hunter --rules sticker", "--rules: given 3 times"},
      {"--burn-in 1 --burn-in 2", "--burn-in: given 2 times; give it once"},
      {"--seed 1 --seed 1", "--seed: given 2 times; give it once"},
  };
  for (const TBadInput& Case : Cases) ExpectRefused(Case);
  // Every name and token a message repeats is quoted one way, so that the message stays one line
  // (ExpectRefused checks that): control characters escaped, long tokens cut with their length.
  const TBadInput Quoting[] = {
      {"--csv \"$(printf 'no\\nsuch/a.csv')\"", "--csv: the folder 'no\\nsuch' does not exist"},
      {"--summary \"$(printf 'x\\033[31m/s.csv')\"", "--summary: the folder 'x\\x1b[31m' does not exist"},
      {"--electorate nul-row.csv", "--electorate: 'nul-row.csv': line 3, column y: \"\\0\" is not an integer"},
      {"--seeds \"$(printf '1\\t2')\"", "--seeds: '1\\t2' is not"},
      {"--parties \"$(head -c 3000 /dev/zero | tr '\\0' 7)\"",
       "--parties: '" + std::string(MostQuotedBytes - 16, '7') + "\xE2\x80\xA6' (3000 bytes) is not accepted"},
  };
  for (const TBadInput& Case : Quoting) ExpectRefused(Case);
  // A row of five million digits is refused once it is longer than any row can be, unread beyond.
  ExpectRefused({"--electorate pipe", "--electorate: 'pipe': line 2: longer than 64 bytes (a row holds x,y)"},
                "{ echo x,y; head -c 5000000 /dev/zero | tr '\\0' 1; echo ,1; } >pipe & ");
  // What could never end is refused at once: devices, and a FIFO that no one writes to.
  ExpectRefused({"--electorate /dev/zero", "--electorate: '/dev/zero': is a device, not a file; give a file or a pipe"});
  ExpectRefused({"--electorate /dev/urandom", "--electorate: '/dev/urandom': is a device, not a file"});
  ExpectRefused({"--electorate pipe", "--electorate: 'pipe': is a pipe nobody wrote to within 500 ms"});
  // More than 1,000,000 voters, fed through the FIFO rather than left as a file of 8 MB.
  ExpectRefused({"--electorate pipe", "--electorate: 'pipe': line 1000002: more than 1000000 voters"},
                "{ echo x,y; yes 1,2 | head -n 1000001; } >pipe & ");
  // Root reads through any mode, so there the file is readable and the case says nothing.
  if (::geteuid() != 0)
    ExpectRefused({"--electorate unreadable.csv", "--electorate: 'unreadable.csv': cannot be opened"});
}

// A read-only place is found before the work by creating the temporary file there. Root writes
// through any mode, so as root the folder becomes a read-only tmpfs in a private mount namespace.
// An electorate may come through a pipe: standard input as '-' or /dev/stdin, or a FIFO a writer
// opens after the runner; each gives the file's voters.
TEST(SweepCommand, AnElectorateComesFromAFileAPipeOrStandardInput) {
  TScratchFolder Folder("electorate-pipe");
  std::ofstream(Folder / "voters.csv") << "x,y\n10,20\n-5,300\n200,200\n";
  ASSERT_EQ(::mkfifo((Folder / "fifo").c_str(), 0644), 0);
  const std::string Rest = " --seed 4 --parties 2 --rounds 3 --quiet --summary - ";
  const TOutcome File = RunInFolder(Folder.Path, "\"$BATCH\" --electorate voters.csv" + Rest);
  ASSERT_EQ(File.Status, 0) << File.Err;
  for (const std::string& Line : {"\"$BATCH\" --electorate -" + Rest + "<voters.csv",
                                 "cat voters.csv | \"$BATCH\" --electorate -" + Rest,
                                 "cat voters.csv | \"$BATCH\" --electorate /dev/stdin" + Rest,
                                 "(sleep 0.1; cat voters.csv >fifo) & \"$BATCH\" --electorate fifo" + Rest}) {
    SCOPED_TRACE(Line);
    const TOutcome Piped = RunInFolder(Folder.Path, Line);
    EXPECT_EQ(Piped.Status, 0) << Piped.Err;
    EXPECT_EQ(Piped.Out, File.Out);
  }
}

// A reader that closes the pipe early (head -1) ends the run with status 1 and one line, and every
// temporary is removed: the process is not killed by SIGPIPE halfway through a write. Each output
// is far larger than a pipe's buffer, so the writes outlast the reader.
TEST(SweepCommand, AClosedOutputPipeEndsTheRunAndLeavesNothing) {
  for (const std::string Output : {"--csv - --summary s.csv", "--party-summary -", ""}) {
    SCOPED_TRACE(Output);
    TScratchFolder Folder("closed-pipe");
    const TOutcome Outcome = RunInFolder(
        Folder.Path, "( \"$BATCH\" --seeds 1..1000 --voters 1000 --rounds 5 --quiet " + Output + "; echo $? >../closed-pipe.status ) | head -c 1 >/dev/null");
    const std::string Status = testing::ReadAll(Folder.Path.parent_path() / "closed-pipe.status");
    std::filesystem::remove(Folder.Path.parent_path() / "closed-pipe.status");
    EXPECT_EQ(Status, "1\n") << Outcome.Err;
    EXPECT_NE(Outcome.Err.find("Broken pipe; no output file was written"), std::string::npos) << Outcome.Err;
    EXPECT_EQ(Outcome.Err.find('\n'), Outcome.Err.size() - 1) << "one line: " << Outcome.Err;
    EXPECT_TRUE(FilesIn(Folder.Path).empty()) << "a temporary or a file was left";
  }
}

// A run killed outright leaves its temporaries, named with its process id and start time; the next
// run into the folder reports them in one line, removes them only with --clean-stale, and never
// touches a temporary of a process that still runs (here, this test's own).
TEST(SweepCommand, TemporariesOfAProcessKilledOutrightAreReportedAndCleanedOnRequest) {
  TScratchFolder Folder("stale");
  const TOutcome Killed = RunInFolder(Folder.Path, "\"$BATCH\" --seeds 1..100000 --rounds 50 --quiet --csv rows.csv "
                                                   "--png-dir pics & sleep 1; kill -9 $!; wait");
  const auto Hidden = [&Folder] {
    std::vector<std::string> Names;
    for (const std::string& Path : FilesIn(Folder.Path))
      if (std::filesystem::path(Path).filename().string().rfind(".quorvane-", 0) == 0) Names.push_back(Path);
    return Names;
  };
  ASSERT_FALSE(Hidden().empty()) << "the killed run left no temporary: " << Killed.Err;
  const std::string Live = ".quorvane-" + OwnerTag() + "-Abcdef.csv";
  std::ofstream(Folder / Live) << "still being written\n";

  // The picture folder's staging folder is found when the folder is an output again.
  const TOutcome Reported =
      RunInFolder(Folder.Path, "\"$BATCH\" --seed 1 --rounds 1 --voters 10 --quiet --summary s.csv --png-dir pics");
  EXPECT_EQ(Reported.Status, 0) << Reported.Err;
  EXPECT_NE(Reported.Err.find("of processes no longer running"), std::string::npos) << Reported.Err;
  EXPECT_NE(Reported.Err.find("; add --clean-stale to remove them"), std::string::npos) << Reported.Err;
  EXPECT_EQ(Reported.Err.find(Live), std::string::npos) << "a live process's temporary was reported";
  const std::size_t Left = Hidden().size();

  const TOutcome Cleaned = RunInFolder(
      Folder.Path,
      "\"$BATCH\" --seed 1 --rounds 1 --voters 10 --quiet --summary s.csv --png-dir pics --force --clean-stale");
  EXPECT_EQ(Cleaned.Status, 0) << Cleaned.Err;
  EXPECT_EQ(Cleaned.Err.rfind("quorvane-batch: removed ", 0), 0u) << Cleaned.Err;
  EXPECT_EQ(Hidden(), (std::vector<std::string>{(Folder / Live).string()})) << "of " << Left << " before";
  EXPECT_EQ(testing::ReadAll(Folder / Live), "still being written\n");
}

TEST(SweepCommand, AReadOnlyPlaceIsRefusedBeforeAnyWork) {
  const TBadInput Cases[] = {
      {"--csv locked/out.csv", "--csv: cannot write into the folder 'locked'"},
      {"--summary locked/s.csv", "--summary: cannot write into the folder 'locked'"},
      {"--map-png locked/m.png", "--map-png: cannot write into the folder 'locked'"},
      {"--png-dir locked/pictures", "--png-dir: cannot make the folder 'locked/pictures'"},
  };
  std::string Wrapper;
  if (::geteuid() == 0) {
    TScratchFolder Probe("namespace");
    std::filesystem::create_directory(Probe / "locked");
    const TOutcome Tried = RunInFolder(
        Probe.Path, "unshare -m sh -c 'mount -t tmpfs -o ro tmpfs locked && ! touch locked/x 2>/dev/null'");
    if (Tried.Status != 0) GTEST_SKIP() << "running as root, and no private mount namespace could be made: " << Tried.Err;
    Wrapper = "unshare -m sh -c 'mount -t tmpfs -o ro tmpfs locked && exec \"$@\"' sh ";
  }
  for (const TBadInput& Case : Cases) {
    if (Wrapper.empty()) {
      // Not root: the folder's mode is enough. ExpectRefused makes the fixtures, so lock them in a
      // wrapper that runs first in the folder.
      ExpectRefused(Case, "chmod 555 locked && ");
    } else {
      ExpectRefused(Case, Wrapper);
    }
  }
}

// A device node made in a scratch folder (never one under /dev) is not replaced, even with --force.
TEST(SweepCommand, ADeviceIsNeverReplaced) {
  TScratchFolder Probe("device");
  if (::mknod((Probe / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "a character device cannot be made here (mknod needs root and a namespace that allows it): "
                 << std::strerror(errno);
  for (const char* Flag : {"--csv", "--summary", "--map-png"}) {
    TScratchFolder Folder("device");
    ASSERT_EQ(::mknod((Folder / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const TOutcome Outcome = RunBatch(Folder.Path, std::string("--seed 1 --rounds 20 --force ") + Flag + " null");
    EXPECT_EQ(Outcome.Status, 2) << Flag;
    EXPECT_NE(Outcome.Err.find(std::string(Flag) + ": 'null' is a character device"), std::string::npos) << Outcome.Err;
    struct stat Status {};
    ASSERT_EQ(::lstat((Folder / "null").c_str(), &Status), 0);
    EXPECT_TRUE(S_ISCHR(Status.st_mode)) << Flag << ": still the device";
    EXPECT_EQ(FilesIn(Folder.Path).size(), 1u);
  }
}

TEST(SweepCommand, HelpWorksWhateverElseIsOnTheLineAndIsTheSameEverywhere) {
  TScratchFolder Folder("help");
  const TOutcome Plain = RunBatch(Folder.Path, "--help");
  ASSERT_EQ(Plain.Status, 0);
  for (const char* Line : {"--csv x.csv --bar --help", "--runs 010 --help", "--quiet=maybe -h", "--help --seed 1,2"}) {
    const TOutcome Outcome = RunBatch(Folder.Path, Line);
    EXPECT_EQ(Outcome.Status, 0) << Line;
    EXPECT_EQ(Outcome.Out, Plain.Out) << Line;
    EXPECT_EQ(Outcome.Err, "") << Line;
  }
  // No core count: the text becomes the manual page.
  EXPECT_NE(Plain.Out.find("--threads 1..256=every core, at most 256"), std::string::npos) << Plain.Out;
  EXPECT_EQ(Plain.Out.find(std::to_string(std::thread::hardware_concurrency()) + " (every core)"), std::string::npos);
  EXPECT_NE(Plain.Out.find("may be left partial"), std::string::npos);
  EXPECT_NE(Plain.Out.find("replaced file by file"), std::string::npos);
  EXPECT_TRUE(FilesIn(Folder.Path).empty());
}

TEST(SweepCommand, AnExistingFileIsOverwrittenOnlyWithForce) {
  TScratchFolder Folder("force");
  { std::ofstream(Folder / "out.csv") << "keep me\n"; }
  const TOutcome Refused = RunBatch(Folder.Path, "--seeds 1..2 --rounds 20 --parties 2 --csv out.csv --summary s.csv");
  EXPECT_EQ(Refused.Status, 2);
  EXPECT_NE(Refused.Err.find("--csv: 'out.csv' exists; add --force to replace it"), std::string::npos) << Refused.Err;
  EXPECT_EQ(testing::ReadAll(Folder / "out.csv"), "keep me\n");
  EXPECT_FALSE(std::filesystem::exists(Folder / "s.csv")) << "refused before any work";

  const TOutcome Forced = RunBatch(Folder.Path, "--seeds 1..2 --rounds 20 --parties 2 --csv out.csv --force");
  EXPECT_EQ(Forced.Status, 0) << Forced.Err;
  EXPECT_EQ(testing::ReadAll(Folder / "out.csv").rfind("run,seed,", 0), 0u);
}

const char* const Sweep = "--seeds 1..5 --distribution unimodal,flat --parties 2,3 --rounds 20 --popularity votes,constant --runs 2";

TEST(SweepCommand, OutputDoesNotDependOnTheNumberOfThreads) {
  TScratchFolder Folder("threads");
  const std::string Common = std::string(Sweep) + " --quiet ";
  ASSERT_EQ(RunBatch(Folder.Path, Common + "--threads 1 --csv one.csv --summary one-summary.csv").Status, 0);
  ASSERT_EQ(RunBatch(Folder.Path, Common + "--threads 3 --csv three.csv --summary three-summary.csv").Status, 0);
  const std::string One = testing::ReadAll(Folder / "one.csv");
  EXPECT_EQ(One, testing::ReadAll(Folder / "three.csv"));
  EXPECT_EQ(testing::ReadAll(Folder / "one-summary.csv"), testing::ReadAll(Folder / "three-summary.csv"));
  // 5 seeds x 2 distributions x 2 party counts x 2 rules, 2 runs each, 20 rounds, 2 or 3 parties.
  EXPECT_EQ(std::count(One.begin(), One.end(), '\n'), 1 + 5 * 2 * 2 * 2 * 20 * (2 + 3));
}

TEST(SweepCommand, ShardsJoinedGiveTheSingleProcessFilesByteForByte) {
  TScratchFolder Folder("shards");
  ASSERT_EQ(RunBatch(Folder.Path, std::string(Sweep) + " --csv whole.csv --summary whole-summary.csv").Status, 0);
  // The three shards run side by side under GNU parallel, as on a cluster node.
  const TOutcome Parallel = RunInFolder(
      Folder.Path, std::string("parallel --will-cite --halt now,fail=1 \"$BATCH\" ") + Sweep +
                       " --threads 1 --shard {}/3 --csv part-{}.csv --summary summary-{}.csv ::: 1 2 3");
  ASSERT_EQ(Parallel.Status, 0) << Parallel.Err;
  const TOutcome Joined = RunInFolder(
      Folder.Path,
      "{ head -n 1 part-1.csv; tail -q -n +2 part-1.csv part-2.csv part-3.csv; } > joined.csv && "
      "{ head -n 1 summary-1.csv; tail -q -n +2 summary-1.csv summary-2.csv summary-3.csv; } > joined-summary.csv");
  ASSERT_EQ(Joined.Status, 0) << Joined.Err;
  EXPECT_EQ(testing::ReadAll(Folder / "joined.csv"), testing::ReadAll(Folder / "whole.csv"));
  EXPECT_EQ(testing::ReadAll(Folder / "joined-summary.csv"), testing::ReadAll(Folder / "whole-summary.csv"));
  EXPECT_NE(testing::ReadAll(Folder / "part-2.csv"), testing::ReadAll(Folder / "part-3.csv"));
  // The runner's own join gives the same files.
  const TOutcome Join = RunInFolder(Folder.Path, "\"$BATCH\" join sweep.csv part-*.csv && "
                                                 "\"$BATCH\" join summary.csv summary-3.csv summary-1.csv summary-2.csv");
  ASSERT_EQ(Join.Status, 0) << Join.Err;
  EXPECT_EQ(testing::ReadAll(Folder / "sweep.csv"), testing::ReadAll(Folder / "whole.csv"));
  EXPECT_EQ(testing::ReadAll(Folder / "summary.csv"), testing::ReadAll(Folder / "whole-summary.csv"));
}

std::vector<std::vector<std::string>> CsvRows(const std::string& Text) {
  std::vector<std::vector<std::string>> Rows;
  std::istringstream Lines(Text);
  std::string Line;
  while (std::getline(Lines, Line)) {
    std::vector<std::string> Fields;
    std::istringstream Cells(Line);
    std::string Cell;
    while (std::getline(Cells, Cell, ',')) Fields.push_back(Cell);
    if (!Line.empty() && Line.back() == ',') Fields.emplace_back();
    Rows.push_back(Fields);
  }
  return Rows;
}

TEST(SweepCommand, TidyRowsAgreeWithTheLogOfTheSameRuns) {
  TScratchFolder Folder("tidy");
  const std::string Runs = "--seeds 4,9 --parties 3 --rounds 20 --popularity votes --runs 2";
  const TOutcome Log = RunBatch(Folder.Path, Runs);
  ASSERT_EQ(Log.Status, 0);
  ASSERT_EQ(RunBatch(Folder.Path, Runs + " --csv rows.csv --summary summary.csv").Status, 0);

  // The log of each run: 20 rounds x 3 parties, then "Normal End of Job".
  std::vector<std::string> LogLines;
  std::istringstream Lines(Log.Out);
  for (std::string Line; std::getline(Lines, Line);)
    if (Line != "Normal End of Job") LogLines.push_back(Line);

  const auto Rows = CsvRows(testing::ReadAll(Folder / "rows.csv"));
  ASSERT_EQ(Rows.size(), 1 + LogLines.size());
  for (const auto& Row : Rows) ASSERT_EQ(Row.size(), 17u);
  EXPECT_EQ(Rows[0][11], "votes");
  EXPECT_EQ(Rows[0][14], "voters");
  EXPECT_EQ(Rows[0][15], "rule");
  EXPECT_EQ(Rows[0][16], "vote_model");
  for (std::size_t k = 1; k < Rows.size(); ++k) {
    const auto& Row = Rows[k];
    char Expected[64];
    std::snprintf(Expected, sizeof Expected, "%s: %.2f", Row[8].c_str(), std::stod(Row[11]));
    ASSERT_EQ(LogLines[k - 1], Expected) << "row " << k;
    EXPECT_EQ(Row[14], "10000") << "the window's voters";
    EXPECT_EQ(Row[15], "climber") << "the window's rule";
    EXPECT_EQ(Row[16], "probabilistic") << "the window's vote";
    const uint64_t Run = std::stoull(Row[0]);
    EXPECT_EQ(Row[1], Run <= 2 ? "4" : "9");
    EXPECT_EQ(Row[6], std::to_string((Run - 1) % 2 + 1)) << "run_in_sequence";
    // Under "Votes Dependent" the weight follows the count that opened the round.
    EXPECT_NEAR(std::stod(Row[13]), (std::stod(Row[11]) - 2000) * 0.0005 + 1, 1e-12);
    // The last count of a round is the next round's LastVotes.
    if (Row[7] != "1") {
      ASSERT_GE(k, 4u);
      EXPECT_EQ(Row[12], Rows[k - 3][11]);
    }
  }

  const auto Summary = CsvRows(testing::ReadAll(Folder / "summary.csv"));
  ASSERT_EQ(Summary.size(), 1u + 4);
  for (const auto& Row : Summary) ASSERT_EQ(Row.size(), Summary[0].size());
  ASSERT_GT(Summary[0].size(), 16u);
  for (std::size_t Run = 1; Run <= 4; ++Run) {
    // The final cells are those of round 20's rows, the shares those of its count.
    const std::size_t Last = Run * 60;
    double Total = 0;
    for (int p = 0; p < 3; ++p) Total += std::stod(Rows[Last - 2 + p][11]);
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(Summary[Run][7 + 3 * p], Rows[Last - 2 + p][9]);
      EXPECT_EQ(Summary[Run][8 + 3 * p], Rows[Last - 2 + p][10]);
      EXPECT_NEAR(std::stod(Summary[Run][9 + 3 * p]), std::stod(Rows[Last - 2 + p][11]) / Total, 1e-15);
    }
    EXPECT_EQ(Summary[Run][16], "") << "party 4 is not in play";
  }
}

TEST(SweepCommand, AnInterruptedSweepLeavesEveryTargetAsItWas) {
  TScratchFolder Folder("interrupt");
  // An existing target run over with --force: while the run writes its temporary file the target
  // still reads "keep me", and after the interrupt too; the pictures' folder this run made is gone.
  // The rows' and the summary's temporary files both end in .csv, in no fixed order: any of them
  // holding data will do (the summary's fills much later).
  const std::string Command =
      std::string("printf 'keep me\\n' > rows.csv; ") +
      "\"$BATCH\" --seeds 1..100000 --parties 10 --rounds 200 --threads 1 --csv rows.csv --summary summary.csv "
      "--png-dir pics --force & pid=$!; "
      "seen=no; for i in $(seq 400); do for t in $(ls -a | grep '^\\.quorvane-.*\\.csv$'); do "
      "[ -s \"$t\" ] && seen=yes; done; [ $seen = yes ] && break; sleep 0.05; done; "
      "echo \"seen=$seen target=$(cat rows.csv)\"; kill -INT $pid; wait $pid";
  const TOutcome Outcome = RunInFolder(Folder.Path, Command);
  EXPECT_EQ(Outcome.Out, "seen=yes target=keep me\n") << "the temporary file holds rows while the target is untouched";
  EXPECT_EQ(Outcome.Status, 128 + SIGINT);
  EXPECT_NE(Outcome.Err.find("interrupted; no output file was written"), std::string::npos) << Outcome.Err;
  EXPECT_EQ(testing::ReadAll(Folder / "rows.csv"), "keep me\n");
  EXPECT_EQ(FilesIn(Folder.Path), std::vector<std::string>{(Folder / "rows.csv").string()})
      << "no temporary file, no summary, no picture folder";
}

// Each of the three ways of committing without replacing (the hidden switch selects the fallbacks
// that NFS and some FUSE file systems need), with the real binary.
TEST(SweepCommand, TheRunThatFindsItsTargetTakenKeepsItsOutputsAndSaysSo) {
  for (const char* Method : {"rename", "link", "create"}) {
    SCOPED_TRACE(Method);
    TScratchFolder Folder("race");
    // Another writer makes rows.csv while this run works: this run must not replace it.
    const TOutcome Outcome = RunInFolder(
        Folder.Path,
        std::string("QUORVANE_BATCH_COMMIT=") + Method +
            " \"$BATCH\" --seeds 1..40 --parties 10 --rounds 200 --threads 1 --csv rows.csv --summary s.csv & pid=$!; "
        "for i in $(seq 400); do ls -a | grep -q '^\\.quorvane-' && break; sleep 0.05; done; "
        "printf 'the other run\\n' > rows.csv; wait $pid");
    EXPECT_EQ(Outcome.Status, 1) << Outcome.Err;
    EXPECT_NE(Outcome.Err.find("--csv: "), std::string::npos) << Outcome.Err;
    EXPECT_NE(Outcome.Err.find("rows.csv"), std::string::npos) << Outcome.Err;
    EXPECT_NE(Outcome.Err.find("no output of this run was put in place"), std::string::npos) << Outcome.Err;
    EXPECT_EQ(testing::ReadAll(Folder / "rows.csv"), "the other run\n");
    EXPECT_FALSE(std::filesystem::exists(Folder / "s.csv"));
    // Every output kept complete under the short name the message gives.
    std::size_t Kept = 0;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder.Path)) {
      const std::string Name = Entry.path().filename().string();
      if (Name.rfind(".quorvane-", 0) != 0) continue;
      ++Kept;
      EXPECT_NE(Outcome.Err.find(Name), std::string::npos) << Name << " is named in " << Outcome.Err;
      if (Name.ends_with(".csv")) {
        EXPECT_EQ(testing::ReadAll(Entry.path()).rfind("run,seed,", 0), 0u) << Name;
      }
    }
    EXPECT_EQ(Kept, 4u) << "two tables and their manifests";
  }
}

TEST(SweepCommand, ShardsOfAnyCountArePlannedByArithmetic) {
  TScratchFolder Folder("huge-shard");
  const TOutcome Last = RunBatch(Folder.Path, "--seeds 1..3 --rounds 20 --shard 6148914691236517206/6148914691236517206 "
                                              "--summary last.csv");
  ASSERT_EQ(Last.Status, 0) << Last.Err;
  const auto Rows = CsvRows(testing::ReadAll(Folder / "last.csv"));
  ASSERT_EQ(Rows.size(), 2u);
  EXPECT_EQ(Rows[1][1], "3") << "the last shard holds the last seed";
  // Two ranges of 10^8 seeds: a shard of two items is planned without expanding them.
  const TOutcome Huge =
      RunBatch(Folder.Path, "--seeds 0..99999999,0..99999999 --rounds 20 --shard 2/100000000 --summary huge.csv");
  ASSERT_EQ(Huge.Status, 0) << Huge.Err;
  const auto HugeRows = CsvRows(testing::ReadAll(Folder / "huge.csv"));
  ASSERT_EQ(HugeRows.size(), 3u);
  EXPECT_EQ(HugeRows[1][1], "2");
  EXPECT_EQ(HugeRows[2][1], "3");
}

TEST(SweepCommand, CommittedFilesHaveTheUsualModeAndAManifest) {
  TScratchFolder Folder("mode");
  const TOutcome Outcome =
      RunInFolder(Folder.Path, "umask 027 && \"$BATCH\" --seed 3 --rounds 20 --csv rows.csv --map-png m.png");
  ASSERT_EQ(Outcome.Status, 0) << Outcome.Err;
  for (const char* Name : {"rows.csv", "rows.csv.manifest.json", "m.png", "m.png.manifest.json"}) {
    struct stat Status {};
    ASSERT_EQ(::stat((Folder / Name).c_str(), &Status), 0) << Name;
    EXPECT_EQ(Status.st_mode & 07777, 0640u) << Name << ": 0666 less the umask, as any new file";
  }
  EXPECT_EQ(FilesIn(Folder.Path).size(), 4u);
}

TEST(SweepCommand, StandardOutputTakesOneTableAndNoLog) {
  TScratchFolder Folder("stdout");
  const std::string Runs = "--seeds 4,9 --parties 3 --rounds 20 --runs 2";
  ASSERT_EQ(RunBatch(Folder.Path, Runs + " --summary summary.csv").Status, 0);
  const TOutcome Piped = RunBatch(Folder.Path, Runs + " --summary - --csv rows.csv");
  ASSERT_EQ(Piped.Status, 0) << Piped.Err;
  EXPECT_EQ(Piped.Out, testing::ReadAll(Folder / "summary.csv"));
  EXPECT_FALSE(std::filesystem::exists(Folder / "-"));
  EXPECT_TRUE(std::filesystem::exists(Folder / "rows.csv.manifest.json"));
}

TEST(SweepCommand, AFailingStandardOutputIsReported) {
  TScratchFolder Folder("closed");
  // A closed standard output: the log cannot be written, and the message says so.
  const TOutcome Closed = RunInFolder(Folder.Path, "\"$BATCH\" --seed 1 --rounds 20 >&-");
  EXPECT_EQ(Closed.Status, 1);
  EXPECT_NE(Closed.Err.find("cannot write the log to standard output: Bad file descriptor"), std::string::npos)
      << Closed.Err;
  const TOutcome Version = RunInFolder(Folder.Path, "\"$BATCH\" --version >&-");
  EXPECT_EQ(Version.Status, 1);
  EXPECT_NE(Version.Err.find("cannot write to standard output"), std::string::npos) << Version.Err;
}

TEST(SweepCommand, ASignalWhileTheLogIsBlockedOnAFullPipeExitsWithTheSignal) {
  TScratchFolder Folder("full-pipe");
  // A reader that never reads: the pipe fills and the log blocks in write.
  ASSERT_EQ(::mkfifo((Folder / "pipe").c_str(), 0600), 0);
  const TOutcome Outcome = RunInFolder(
      Folder.Path,
      "sleep 30 < pipe & reader=$!; \"$BATCH\" --seeds 1..1000 --rounds 200 --threads 1 > pipe & pid=$!; "
      "sleep 2; kill -TERM $pid; wait $pid; status=$?; kill $reader; exit $status");
  EXPECT_EQ(Outcome.Status, 128 + SIGTERM) << Outcome.Err;
  EXPECT_NE(Outcome.Err.find("interrupted"), std::string::npos) << Outcome.Err;
}

TEST(SweepCommand, VersionNamesTheProgramTheCommitAndTheInstructionSet) {
  TScratchFolder Folder("version");
  const TOutcome Outcome = RunBatch(Folder.Path, "--version");
  ASSERT_EQ(Outcome.Status, 0);
  EXPECT_EQ(Outcome.Out.rfind("quorvane-batch 0.2.0\ncommit: ", 0), 0u) << Outcome.Out;
  EXPECT_NE(Outcome.Out.find("\ninstruction set: "), std::string::npos) << Outcome.Out;
  EXPECT_EQ(std::count(Outcome.Out.begin(), Outcome.Out.end(), '\n'), 3);
}

TEST(SweepCommand, ASeedFromTheClockIsPrintedAndRepeatsTheRun) {
  TScratchFolder Folder("clock");
  const TOutcome Clock = RunBatch(Folder.Path, "--rounds 20");
  ASSERT_EQ(Clock.Status, 0);
  // With files there is no log to print it beside; the manifest records it.
  const TOutcome Files = RunBatch(Folder.Path, "--rounds 20 --summary s.csv");
  ASSERT_EQ(Files.Status, 0);
  EXPECT_EQ(Files.Err, "");
  EXPECT_NE(testing::ReadAll(Folder / "s.csv.manifest.json").find("\"seed_from_clock\": true"), std::string::npos);
  ASSERT_EQ(Clock.Err.rfind("seed: ", 0), 0u) << Clock.Err;
  const std::string Seed = Clock.Err.substr(6, Clock.Err.find('\n') - 6);
  const TOutcome Again = RunBatch(Folder.Path, "--rounds 20 --seed " + Seed);
  EXPECT_EQ(Again.Out, Clock.Out);
  EXPECT_EQ(Again.Err, "");
}

TEST(SweepCommand, ProgressLinesCountTheRunsAndAnEmptyShardPrintsNothing) {
  TScratchFolder Folder("progress");
  const TOutcome Lines = RunBatch(Folder.Path, "--seeds 1..3 --rounds 20 --runs 2 --progress lines --csv rows.csv");
  ASSERT_EQ(Lines.Status, 0) << Lines.Err;
  EXPECT_EQ(Lines.Err.rfind("quorvane-batch: 6/6 runs (100%), ", 0), 0u) << Lines.Err;
  EXPECT_NE(Lines.Err.find(" runs/s, 0:00:00 left\n"), std::string::npos) << Lines.Err;
  const TOutcome Empty =
      RunBatch(Folder.Path, "--seeds 1..2 --rounds 20 --shard 1/3 --progress lines --csv empty.csv --map-png m.png");
  ASSERT_EQ(Empty.Status, 0) << Empty.Err;
  EXPECT_EQ(Empty.Err, "");
  EXPECT_EQ(testing::ReadAll(Folder / "empty.csv"), CsvHeaderLine());
  EXPECT_FALSE(std::filesystem::exists(Folder / "m.png")) << "an empty shard has no last run to draw";
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

TEST(SweepCommand, EachRunsPicturesGoToTheFolderWhateverTheThreads) {
  TScratchFolder Folder("pictures");
  const std::string Pictures = "--seeds 2,3 --parties 2,5 --rounds 20 --runs 2 --quiet --png-dir ";
  ASSERT_EQ(RunBatch(Folder.Path, Pictures + "one --threads 1").Status, 0);
  ASSERT_EQ(RunBatch(Folder.Path, Pictures + "two --threads 2").Status, 0);
  for (int Run = 1; Run <= 8; ++Run)
    for (const char* Kind : {"-map.png", "-chart.png"}) {
      const std::string Name = "run-" + std::to_string(Run) + Kind;
      ASSERT_TRUE(std::filesystem::exists(Folder / "one" / Name)) << Name;
      EXPECT_EQ(testing::ReadAll(Folder / "one" / Name), testing::ReadAll(Folder / "two" / Name)) << Name;
    }
  EXPECT_EQ(FilesIn(Folder / "one").size(), 17u) << "16 pictures and the folder's manifest";
  // Run 8 is the second run on seed 3 with five parties: the same pictures as the single runner's.
  ASSERT_EQ(RunBatch(Folder.Path, "--seed 3 --parties 5 --rounds 20 --runs 2 --map-png m.png --chart-png c.png").Status, 0);
  EXPECT_EQ(testing::ReadAll(Folder / "m.png"), testing::ReadAll(Folder / "one" / "run-8-map.png"));
  EXPECT_EQ(testing::ReadAll(Folder / "c.png"), testing::ReadAll(Folder / "one" / "run-8-chart.png"));
  // Without --force the pictures already there are kept.
  const TOutcome Again = RunBatch(Folder.Path, Pictures + "one");
  EXPECT_EQ(Again.Status, 2);
  EXPECT_NE(Again.Err.find("--png-dir: 'one/"), std::string::npos) << Again.Err;
  EXPECT_NE(Again.Err.find("exists; add --force to replace it"), std::string::npos) << Again.Err;
  EXPECT_EQ(FilesIn(Folder / "one").size(), 17u);
}

}  // namespace
}  // namespace quorvane
