// Sweeps through the runner's command line: bad input refused before any work, output that does
// not depend on the threads or on sharding (with GNU parallel running the shards), tidy rows that
// agree with the log, whole-or-nothing files when interrupted, and no accidental overwrites.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

#include "BatchCommand.h"

namespace quorvane {
namespace {

using testing::RunBatch;
using testing::RunInFolder;
using testing::TOutcome;
using testing::TScratchFolder;

// Lists folders as well as files, at each depth, in whatever order the file system gives them.
// Callers therefore compare the whole list just when one entry is expected, and otherwise look at
// its size or emptiness.
std::vector<std::string> FilesIn(const std::filesystem::path& Folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder)) Names.push_back(Entry.path().string());
  return Names;
}

TEST(SweepCommand, BadInputIsRefusedBeforeAnyWork) {
  struct TCase {
    const char* Arguments;
    const char* Message;  // a part of the one line on standard error
  };
  const TCase Cases[] = {
      {"--seeds 5..3 --csv out.csv", "--seeds: '5..3' is a reversed range"},
      {"--seeds '' --csv out.csv", "--seeds: '' is not a seed"},
      {"--seeds 1,,3 --csv out.csv", "--seeds: '' is not a seed"},
      {"--seeds 1..x --csv out.csv", "--seeds: '1..x' is not a range of seeds"},
      {"--seed 1,2 --csv out.csv", "use --seeds for several"},
      {"--seed 1 --seeds 2..3 --csv out.csv", "--seed excludes --seeds"},
      {"--parties 2,4 --csv out.csv", "--parties: '4' is not one of 2|3|5|10"},
      {"--distribution flat,round --csv out.csv", "--distribution: 'round' is not one of unimodal|bimodal|flat"},
      {"--rounds 20,25 --csv out.csv", "--rounds: '25' is not one of 20|50|100|200"},
      {"--popularity votes,none --csv out.csv", "--popularity: 'none' is not one of constant|votes"},
      {"--shard 0/3 --csv out.csv", "--shard: '0/3' is not K/N with 1 <= K <= N"},
      {"--shard 4/3 --csv out.csv", "--shard: '4/3' is not K/N with 1 <= K <= N"},
      {"--shard 1/0 --csv out.csv", "--shard: '1/0' is not K/N"},
      {"--shard 2 --csv out.csv", "--shard: '2' is not K/N"},
      {"--threads 0 --csv out.csv", "--threads: Value 0 not in range 1 to 4096"},
      {"--csv missing/out.csv", "--csv: folder 'missing' does not exist"},
      {"--csv locked/out.csv", "--csv: cannot write into the folder of 'locked/out.csv'"},
      {"--summary locked/s.csv", "--summary: cannot write into the folder of 'locked/s.csv'"},
      {"--png-dir locked/pictures", "--png-dir: cannot make the folder 'locked/pictures'"},
      {"--csv locked", "--csv: 'locked' is a folder"},
      {"--csv same.csv --summary same.csv", "--summary: 'same.csv' is already the file of --csv"},
      {"--csv out.csv --frobnicate", "The following argument was not expected: --frobnicate"},
  };
  // Root is not bound by permission bits, so the locked folder would not stop it. The cases that
  // depend on the lock are the ones whose message says "cannot", and they are skipped by that
  // word; a new permission case needs the word in its message too.
  const bool Root = ::geteuid() == 0;
  for (const TCase& Case : Cases) {
    if (Root && std::string(Case.Message).find("cannot") != std::string::npos) continue;  // root writes anywhere
    // A fresh folder for each case, so that a file wrongly left by one case cannot make a later
    // one fail or pass.
    TScratchFolder Folder("bad-input");
    std::filesystem::create_directory(Folder / "locked");
    // Read and execute without write: the folder can be entered and listed, which FilesIn needs
    // below, but nothing can be created in it.
    std::filesystem::permissions(Folder / "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const TOutcome Outcome = RunBatch(Folder.Path, Case.Arguments);
    SCOPED_TRACE(Case.Arguments);
    EXPECT_EQ(Outcome.Status, 2);
    EXPECT_TRUE(Outcome.Out.empty());
    EXPECT_NE(Outcome.Err.find(Case.Message), std::string::npos) << Outcome.Err;
    // The first newline must be the last character, hence exactly one line. An empty text would
    // also satisfy this, as npos equals 0 - 1 in size_t, so the check for the message above has to
    // stay beside it.
    EXPECT_EQ(Outcome.Err.find('\n'), Outcome.Err.size() - 1) << "one line: " << Outcome.Err;
    // FilesIn also looks inside the locked folder, so this one entry shows both that nothing was
    // added next to it and that it is still empty.
    EXPECT_EQ(FilesIn(Folder.Path), std::vector<std::string>{(Folder / "locked").string()}) << "no file created";
    // The checks above are EXPECT, which do not leave the test, so the permissions are given back
    // after a failed case as well.
    std::filesystem::permissions(Folder / "locked", std::filesystem::perms::owner_all);
  }
}

TEST(SweepCommand, AnExistingFileIsOverwrittenOnlyWithForce) {
  TScratchFolder Folder("force");
  { std::ofstream(Folder / "out.csv") << "keep me\n"; }
  // The temporary stream above is closed at the end of its own statement, so the text is on disk
  // before the runner starts. The summary is a new file and would be allowed alone; it is named
  // here to show that one refused target holds back the other.
  const TOutcome Refused = RunBatch(Folder.Path, "--seeds 1..2 --rounds 20 --parties 2 --csv out.csv --summary s.csv");
  EXPECT_EQ(Refused.Status, 2);
  EXPECT_NE(Refused.Err.find("--csv: 'out.csv' exists; add --force to overwrite it"), std::string::npos) << Refused.Err;
  EXPECT_EQ(testing::ReadAll(Folder / "out.csv"), "keep me\n");
  EXPECT_FALSE(std::filesystem::exists(Folder / "s.csv")) << "refused before any work";

  const TOutcome Forced = RunBatch(Folder.Path, "--seeds 1..2 --rounds 20 --parties 2 --csv out.csv --force");
  EXPECT_EQ(Forced.Status, 0) << Forced.Err;
  // With start position 0, rfind can match at the beginning only, so this asks whether the file
  // starts with the header. It also shows that the old text was replaced and not added to.
  EXPECT_EQ(testing::ReadAll(Folder / "out.csv").rfind("run,seed,", 0), 0u);
}

// Shared by the thread and shard tests: 5 x 2 x 2 x 2 = 40 combinations with 2 runs each, 80 runs.
// The line count in the thread test is worked out from these axes, so a change here needs one
// there.
const char* const Sweep = "--seeds 1..5 --distribution unimodal,flat --parties 2,3 --rounds 20 --popularity votes,constant --runs 2";

TEST(SweepCommand, OutputDoesNotDependOnTheNumberOfThreads) {
  TScratchFolder Folder("threads");
  const std::string Common = std::string(Sweep) + " --quiet ";
  // The single thread gives the reference. Three threads may finish runs in another order, so
  // equal bytes mean that the rows are put out in the order of the sweep and not as runs finish.
  ASSERT_EQ(RunBatch(Folder.Path, Common + "--threads 1 --csv one.csv --summary one-summary.csv").Status, 0);
  ASSERT_EQ(RunBatch(Folder.Path, Common + "--threads 3 --csv three.csv --summary three-summary.csv").Status, 0);
  // Kept for the line count below. There the two party counts enter as the sum 2 + 3, since a run
  // writes one row per party and round: 5 x 2 x 2 x 2 x 20 x 5 = 4000 rows, and the header makes
  // 4001 lines.
  const std::string One = testing::ReadAll(Folder / "one.csv");
  EXPECT_EQ(One, testing::ReadAll(Folder / "three.csv"));
  EXPECT_EQ(testing::ReadAll(Folder / "one-summary.csv"), testing::ReadAll(Folder / "three-summary.csv"));
  // 5 seeds x 2 distributions x 2 party counts x 2 rules, 2 runs each, 20 rounds, 2 or 3 parties.
  EXPECT_EQ(std::count(One.begin(), One.end(), '\n'), 1 + 5 * 2 * 2 * 2 * 20 * (2 + 3));
}

// For the joined files to match, each shard must hold one unbroken stretch of the sweep, the
// stretches must follow in shard order, and runs must be numbered over the whole sweep and not
// from 1 in each shard.
TEST(SweepCommand, ShardsJoinedGiveTheSingleProcessFilesByteForByte) {
  TScratchFolder Folder("shards");
  ASSERT_EQ(RunBatch(Folder.Path, std::string(Sweep) + " --csv whole.csv --summary whole-summary.csv").Status, 0);
  // The three shards run side by side under GNU parallel, as on a cluster node.
  const TOutcome Parallel = RunInFolder(
      Folder.Path, std::string("parallel --will-cite --halt now,fail=1 \"$BATCH\" ") + Sweep +
                       " --threads 1 --shard {}/3 --csv part-{}.csv --summary summary-{}.csv ::: 1 2 3");
  // "--halt now,fail=1" stops the other shards at the first failure and makes parallel itself
  // fail, so one status covers all three. The values after ":::" replace {} in the shard number
  // and both file names.
  ASSERT_EQ(Parallel.Status, 0) << Parallel.Err;
  // The header is taken from the first part alone; "tail -n +2" starts at the second line of each
  // part, and "-q" keeps tail from printing a file name banner between them.
  const TOutcome Joined = RunInFolder(
      Folder.Path,
      "{ head -n 1 part-1.csv; tail -q -n +2 part-1.csv part-2.csv part-3.csv; } > joined.csv && "
      "{ head -n 1 summary-1.csv; tail -q -n +2 summary-1.csv summary-2.csv summary-3.csv; } > joined-summary.csv");
  ASSERT_EQ(Joined.Status, 0) << Joined.Err;
  EXPECT_EQ(testing::ReadAll(Folder / "joined.csv"), testing::ReadAll(Folder / "whole.csv"));
  EXPECT_EQ(testing::ReadAll(Folder / "joined-summary.csv"), testing::ReadAll(Folder / "whole-summary.csv"));
  // If shard 1 did the whole sweep and the others wrote bare headers, the joined files would still
  // match. Parts 2 and 3 would then be equal, which this check catches.
  EXPECT_NE(testing::ReadAll(Folder / "part-2.csv"), testing::ReadAll(Folder / "part-3.csv"));
}

// Splits at every comma and knows no quoting, so it suits only files whose cells hold no comma.
// The header comes back as row 0, and data rows count from 1.
std::vector<std::vector<std::string>> CsvRows(const std::string& Text) {
  std::vector<std::vector<std::string>> Rows;
  std::istringstream Lines(Text);
  std::string Line;
  while (std::getline(Lines, Line)) {
    std::vector<std::string> Fields;
    std::istringstream Cells(Line);
    std::string Cell;
    while (std::getline(Cells, Cell, ',')) Fields.push_back(Cell);
    // getline yields no cell after a final comma: "a,b," gives two cells, and the third, empty one
    // is added here. Without it, rows ending in an empty cell would be too short for the width
    // checks.
    if (!Line.empty() && Line.back() == ',') Fields.emplace_back();
    Rows.push_back(Fields);
  }
  return Rows;
}

TEST(SweepCommand, TidyRowsAgreeWithTheLogOfTheSameRuns) {
  TScratchFolder Folder("tidy");
  // Two seeds with two runs each make runs 1 to 4. The same arguments are run twice, first for the
  // log and then for the files, so the comparison rests on equal seeds giving equal runs.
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
  // 4 runs x 20 rounds x 3 parties = 240 log lines, so 241 rows with the header. An ASSERT,
  // because the loop below indexes both lists together.
  ASSERT_EQ(Rows.size(), 1 + LogLines.size());
  for (const auto& Row : Rows) ASSERT_EQ(Row.size(), 14u);
  // Pins column 11 as the votes, since the checks below reach the cells by number.
  EXPECT_EQ(Rows[0][11], "votes");
  for (std::size_t k = 1; k < Rows.size(); ++k) {
    const auto& Row = Rows[k];
    char Expected[64];
    // The file holds the count with more digits than the log; rounding it to two decimals must
    // give the very line the log has at the same place.
    std::snprintf(Expected, sizeof Expected, "%s: %.2f", Row[8].c_str(), std::stod(Row[11]));
    ASSERT_EQ(LogLines[k - 1], Expected) << "row " << k;
    // Runs are numbered through the whole sweep: 1 and 2 use seed 4, 3 and 4 use seed 9. The
    // number within a seed starts again, so run 3 gives (3 - 1) % 2 + 1 = 1.
    const uint64_t Run = std::stoull(Row[0]);
    EXPECT_EQ(Row[1], Run <= 2 ? "4" : "9");
    EXPECT_EQ(Row[6], std::to_string((Run - 1) % 2 + 1)) << "run_in_sequence";
    // Under "Votes Dependent" the weight follows the count that opened the round.
    EXPECT_NEAR(std::stod(Row[13]), (std::stod(Row[11]) - 2000) * 0.0005 + 1, 1e-12);
    // The last count of a round is the next round's LastVotes.
    if (Row[7] != "1") {
      // Each round has three rows, one per party, so the same party's previous round is three rows
      // up. Round 2 of run 1 starts at row 4 and looks back to row 1; a smaller k would reach the
      // header or run off the front.
      ASSERT_GE(k, 4u);
      EXPECT_EQ(Row[12], Rows[k - 3][11]);
    }
  }

  const auto Summary = CsvRows(testing::ReadAll(Folder / "summary.csv"));
  ASSERT_EQ(Summary.size(), 1u + 4);
  for (const auto& Row : Summary) ASSERT_EQ(Row.size(), Summary[0].size());
  // Each party in play takes three cells from column 7 on, so party 3 ends at 15 and party 4 would
  // begin at 16, the highest index read below.
  ASSERT_GT(Summary[0].size(), 16u);
  for (std::size_t Run = 1; Run <= 4; ++Run) {
    // The final cells are those of round 20's rows, the shares those of its count.
    const std::size_t Last = Run * 60;
    double Total = 0;
    // With the header at index 0, run 1 ends at row 60, and Last - 2 + p walks rows 58, 59 and 60,
    // the three parties in round 20. Their total must be complete before a share can be checked.
    for (int p = 0; p < 3; ++p) Total += std::stod(Rows[Last - 2 + p][11]);
    for (int p = 0; p < 3; ++p) {
      EXPECT_EQ(Summary[Run][7 + 3 * p], Rows[Last - 2 + p][9]);
      EXPECT_EQ(Summary[Run][8 + 3 * p], Rows[Last - 2 + p][10]);
      EXPECT_NEAR(std::stod(Summary[Run][9 + 3 * p]), std::stod(Rows[Last - 2 + p][11]) / Total, 1e-15);
    }
    EXPECT_EQ(Summary[Run][16], "") << "party 4 is not in play";
  }
}

TEST(SweepCommand, AnInterruptedSweepLeavesNoOutputFile) {
  TScratchFolder Folder("interrupt");
  // The sweep is far too long to finish, so the signal meets it at work. The loop waits up to
  // about 10 seconds for the temporary file, as an earlier signal would prove nothing about
  // removing it. A shell without job control starts background commands with SIGINT ignored; the
  // runner then notices the signal only if it sets its own handler.
  const std::string Command = std::string("\"$BATCH\" --seeds 1..100000 --parties 10 --rounds 200 --threads 1 ") +
                              "--csv rows.csv --summary summary.csv & pid=$!; " +
                              "for i in $(seq 100); do ls -a | grep -q 'rows.csv.tmp' && break; sleep 0.1; done; " +
                              "sleep 0.5; kill -INT $pid; wait $pid";
  const TOutcome Outcome = RunInFolder(Folder.Path, Command);
  // The final "wait" hands on the runner's status, by shell custom 128 plus the signal number,
  // here 130.
  EXPECT_EQ(Outcome.Status, 128 + SIGINT);
  EXPECT_NE(Outcome.Err.find("interrupted; no output file was written"), std::string::npos) << Outcome.Err;
  EXPECT_TRUE(FilesIn(Folder.Path).empty()) << "neither the files nor their temporary files remain";
}

}  // namespace
}  // namespace quorvane

namespace quorvane {
namespace {

TEST(SweepCommand, EachRunsPicturesGoToTheFolderWhateverTheThreads) {
  TScratchFolder Folder("pictures");
  // Ends in "--png-dir " so that each call can add its folder name. Two seeds, two party counts
  // and two runs make 8 runs.
  const std::string Pictures = "--seeds 2,3 --parties 2,5 --rounds 20 --runs 2 --quiet --png-dir ";
  ASSERT_EQ(RunBatch(Folder.Path, Pictures + "one --threads 1").Status, 0);
  ASSERT_EQ(RunBatch(Folder.Path, Pictures + "two --threads 2").Status, 0);
  for (int Run = 1; Run <= 8; ++Run)
    for (const char* Kind : {"-map.png", "-chart.png"}) {
      const std::string Name = "run-" + std::to_string(Run) + Kind;
      ASSERT_TRUE(std::filesystem::exists(Folder / "one" / Name)) << Name;
      EXPECT_EQ(testing::ReadAll(Folder / "one" / Name), testing::ReadAll(Folder / "two" / Name)) << Name;
    }
  // Two pictures for each of 8 runs, and no temporary file left among them.
  EXPECT_EQ(FilesIn(Folder / "one").size(), 16u);
  // Run 8 is the second run on seed 3 with five parties: the same pictures as the single runner's.
  ASSERT_EQ(RunBatch(Folder.Path, "--seed 3 --parties 5 --rounds 20 --runs 2 --map-png m.png --chart-png c.png").Status, 0);
  // The single runner makes two runs but one file of each kind, which holds the last run's
  // picture.
  EXPECT_EQ(testing::ReadAll(Folder / "m.png"), testing::ReadAll(Folder / "one" / "run-8-map.png"));
  EXPECT_EQ(testing::ReadAll(Folder / "c.png"), testing::ReadAll(Folder / "one" / "run-8-chart.png"));
  // Without --force the pictures already there are kept.
  const TOutcome Again = RunBatch(Folder.Path, Pictures + "one");
  EXPECT_EQ(Again.Status, 2);
  EXPECT_NE(Again.Err.find("--png-dir: 'one/run-1-map.png' exists"), std::string::npos) << Again.Err;
}

}  // namespace
}  // namespace quorvane
