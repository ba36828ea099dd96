// `quorvane-batch join`: a good set of shards, given in any order and with empty shards among
// them, joins to one process's files byte for byte with a manifest of its own; every kind of bad
// set is refused with status 2, a message naming what is wrong, and nothing written (one table of
// cases over copies of one set of shards).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "BatchCommand.h"
#include "output/Sha256.h"

// Drives the join from the outside: command lines go in as text, and the checks look at the exit
// status, the printed text and the files left behind. The fixture makes one shared set of
// reference files and shards; tests copy what they need from it into a scratch folder of their own
// and alter only the copies, so one test's edits do not reach another. Good joins are compared
// with the output of an unsharded run over the same settings, while bad sets are checked by a
// fragment of the error and by comparing the folder before and after. The memory test starts the
// program itself, to read that one child's resource usage.
extern char** environ;

namespace quorvane {
namespace {

using testing::ReadAll;
using testing::RunBatch;
using testing::RunInFolder;
using testing::TOutcome;
using testing::TScratchFolder;
namespace fs = std::filesystem;

// Gives 5 seeds x 2 voter counts x 2 party counts = 20 runs. The fixture's seed variants repeat
// these settings in full with only the seeds changed, so an edit here must be made there too, or
// those parts would differ in more than their seeds. The run numbers and row counts in the
// expected messages depend on it as well.
const char* const Sweep = "--seeds 1..5 --voters 2000,10000 --parties 2,5 --rounds 20 --quiet --threads 1";

// Path is the data file's, and the suffix is added here. A manifest that is absent or not JSON
// makes parse throw, which fails the test that asked for it.
nlohmann::json Manifest(const fs::path& Path) { return nlohmann::json::parse(ReadAll(Path.string() + ".manifest.json")); }

// One process's files, and the same sweep in 4 shards (and in 3, and with other seeds and runs,
// for the foreign parts), made once for every case.
class TJoinCommandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Source = new TScratchFolder("join-source");
    // ASSERT_EQ needs a function that returns void. On a failure it leaves only this lambda, so
    // the sweeps after it are still attempted and each reports its own arguments.
    const auto Run = [](const std::string& Arguments) {
      const TOutcome Outcome = RunBatch(Source->Path, Arguments);
      ASSERT_EQ(Outcome.Status, 0) << Arguments << ": " << Outcome.Err;
    };
    Run(std::string(Sweep) + " --csv whole.csv --summary whole-summary.csv --party-summary whole-party.csv");
    // Each shard writes its three kinds of table in one run, so part-K, summary-K and party-K
    // cover the same runs and can be swapped for one another to make a mixed set.
    for (int K = 1; K <= 4; ++K) {
      const std::string k = std::to_string(K);
      Run(std::string(Sweep) + " --shard " + k + "/4 --csv part-" + k + ".csv --summary summary-" + k +
          ".csv --party-summary party-" + k + ".csv");
    }
    // The last shard of a cut in three. It keeps the number 3, so it can take the place of
    // part-3.csv while only the cut differs.
    Run(std::string(Sweep) + " --shard 3/3 --csv three-3.csv");
    // Six seeds instead of five make 24 runs instead of 20, so shard 3 of 4 covers other run
    // numbers than part-3.csv does.
    Run("--seeds 1..6 --voters 2000,10000 --parties 2,5 --rounds 20 --quiet --threads 1 --shard 3/4 --csv "
        "other-seeds-3.csv");
    Run(std::string(Sweep) + " --runs 2 --shard 3/4 --csv other-runs-3.csv");
    // Again five seeds, so the number of runs and the cut are those of the main sweep and only the
    // seeds in the rows differ. This is the foreign part that a check of run ranges alone cannot
    // tell apart.
    Run("--seeds 11..15 --voters 2000,10000 --parties 2,5 --rounds 20 --quiet --threads 1 --shard 3/4 --csv "
        "shifted-seeds-3.csv");
  }
  static void TearDownTestSuite() {
    delete Source;
    Source = nullptr;
  }

  // Copies a part and its manifest from the shared set into Folder, under Name.
  static void Copy(const fs::path& Folder, const std::string& From, const std::string& Name) {
    // Overwriting is allowed because cases put a foreign part in the place of a part-3.csv that
    // CopyParts has already laid down. The manifest goes along with its content unchanged, so
    // after a renaming the pair still agrees on the data's digest.
    fs::copy_file(*Source / From, Folder / Name, fs::copy_options::overwrite_existing);
    fs::copy_file(*Source / (From + ".manifest.json"), Folder / (Name + ".manifest.json"),
                  fs::copy_options::overwrite_existing);
  }
  static void CopyParts(const fs::path& Folder) {
    for (int K = 1; K <= 4; ++K)
      for (const std::string Kind : {"part-", "summary-", "party-"})
        Copy(Folder, Kind + std::to_string(K) + ".csv", Kind + std::to_string(K) + ".csv");
  }

  // Made in SetUpTestSuite and deleted in TearDownTestSuite, so it is valid only while this
  // suite's tests run. The tests share it and must only read from it: a change to a file here
  // would show up in the ones that run later.
  static TScratchFolder* Source;
};
TScratchFolder* TJoinCommandTest::Source = nullptr;

TEST_F(TJoinCommandTest, ShardsGivenInAnyOrderJoinToOneProcessFilesWithAManifest) {
  TScratchFolder Folder("join-good");
  CopyParts(Folder.Path);
  // The order 3, 1, 4, 2 is neither ascending nor descending, so neither keeping nor reversing the
  // given order would produce the right file.
  const TOutcome Rows = RunBatch(Folder.Path, "join joined.csv part-3.csv part-1.csv part-4.csv part-2.csv");
  ASSERT_EQ(Rows.Status, 0) << Rows.Err;
  EXPECT_TRUE(Rows.Err.empty()) << Rows.Err;
  // The glob is expanded in the scratch folder, so an output's name must not match its own parts'
  // pattern. Here joined-summary.csv does not begin with "summary-" and stays out of the list on a
  // second run too.
  const TOutcome Summaries = RunBatch(Folder.Path, "join joined-summary.csv summary-*.csv");
  ASSERT_EQ(Summaries.Status, 0) << Summaries.Err;
  const TOutcome Parties = RunBatch(Folder.Path, "join joined-party.csv party-4.csv party-2.csv party-3.csv party-1.csv");
  ASSERT_EQ(Parties.Status, 0) << Parties.Err;
  const std::string Whole = ReadAll(*Source / "whole.csv");
  EXPECT_EQ(ReadAll(Folder / "joined.csv"), Whole);
  EXPECT_EQ(ReadAll(Folder / "joined-summary.csv"), ReadAll(*Source / "whole-summary.csv"));
  EXPECT_EQ(ReadAll(Folder / "joined-party.csv"), ReadAll(*Source / "whole-party.csv"));
  EXPECT_EQ(Manifest(Folder / "joined-party.csv")["file"]["flag"], "--party-summary");

  const nlohmann::json Joined = Manifest(Folder / "joined.csv");
  const nlohmann::json One = Manifest(*Source / "whole.csv");
  EXPECT_EQ(Joined["sweep"], One["sweep"]);
  EXPECT_EQ(Joined["program"], One["program"]);
  EXPECT_EQ(Joined["shard"], One["shard"]) << "the joined file covers the runs one process does";
  EXPECT_EQ(Joined["file"]["name"], "joined.csv");
  EXPECT_EQ(Joined["file"]["flag"], "--csv");
  EXPECT_EQ(Joined["file"]["data_rows"], One["file"]["data_rows"]);
  // The digest is worked out from the single process's bytes, not from the joined file, so the
  // manifest is held to the expected content independently of what the join wrote.
  EXPECT_EQ(Joined["file"]["sha256"], Sha256Hex(Whole));
  ASSERT_EQ(Joined["joined"]["parts"].size(), 4u);
  // Shard numbers start at 1 and the JSON array at 0, hence K - 1. The parts were given as 3, 1,
  // 4, 2, so finding shard 1 at index 0 shows that the list was put in order.
  for (int K = 1; K <= 4; ++K) {
    const nlohmann::json& Part = Joined["joined"]["parts"][K - 1];
    EXPECT_EQ(Part["shard"], K) << "listed in shard order";
    EXPECT_EQ(Part["sha256"], Manifest(Folder / ("part-" + std::to_string(K) + ".csv"))["file"]["sha256"]);
  }
  // The run behind whole.csv wrote three files and a join writes one, so this entry is compared
  // with a literal and not with One.
  EXPECT_EQ(Joined["set"]["outputs"], nlohmann::json::parse(R"([{"flag":"--csv","path":"joined.csv"}])"));

  // Again only with --force; the replaced file is the same bytes.
  const TOutcome Again = RunBatch(Folder.Path, "join joined.csv part-*.csv");
  EXPECT_EQ(Again.Status, 2);
  EXPECT_NE(Again.Err.find("'joined.csv' exists; add --force"), std::string::npos) << Again.Err;
  // The same command as the refused one but for the flag, so the existing file was the only thing
  // in its way.
  ASSERT_EQ(RunBatch(Folder.Path, "join --force joined.csv part-*.csv").Status, 0);
  EXPECT_EQ(ReadAll(Folder / "joined.csv"), Whole);
}

// 25 shards of 20 items: shard files sort as part-1, part-10, part-11, ..., part-2, ..., and some
// shards are empty (a header and a manifest only), yet the join is one process's file.
TEST_F(TJoinCommandTest, GlobOrderAndEmptyShardsDoNotMatter) {
  TScratchFolder Folder("join-glob");
  // GNU parallel puts each number from seq in place of both {} marks, so shard K writes
  // part-K.csv. With --halt now,fail=1 the first failing shard stops the rest and gives a nonzero
  // status, which the next check reports.
  const TOutcome Parallel = RunInFolder(
      Folder.Path, std::string("parallel --will-cite --halt now,fail=1 \"$BATCH\" ") + Sweep +
                       " --shard {}/25 --csv part-{}.csv ::: $(seq 25)");
  ASSERT_EQ(Parallel.Status, 0) << Parallel.Err;
  int Empty = 0;
  for (int K = 1; K <= 25; ++K) {
    const fs::path Part = Folder / ("part-" + std::to_string(K) + ".csv");
    ASSERT_TRUE(fs::exists(Part.string() + ".manifest.json")) << Part;
    if (Manifest(Part)["file"]["data_rows"] == 0) {
      ++Empty;
      const std::string Text = ReadAll(Part);
      // rfind with position 0 can match only at the very start, so this is a prefix test.
      EXPECT_EQ(Text.rfind("run,seed,", 0), 0u) << "an empty shard's file is its header";
      EXPECT_EQ(std::count(Text.begin(), Text.end(), '\n'), 1) << Part;
    }
  }
  // The 20 runs can fill at most 20 of the 25 shards, so at least 5 must be empty however the runs
  // are divided. More may be, which is why this is a lower bound and not an equality.
  EXPECT_GE(Empty, 5);
  const TOutcome Joined = RunBatch(Folder.Path, "join sweep.csv part-*.csv");
  ASSERT_EQ(Joined.Status, 0) << Joined.Err;
  EXPECT_EQ(ReadAll(Folder / "sweep.csv"), ReadAll(*Source / "whole.csv"));
}

TEST_F(TJoinCommandTest, HelpNamesTheSubcommand) {
  TScratchFolder Folder("join-help");
  // No PART is given, which on its own is refused with status 2. Status 0 here shows that --help
  // is answered before the required arguments are checked.
  const TOutcome Help = RunBatch(Folder.Path, "join out.csv --help");
  EXPECT_EQ(Help.Status, 0) << Help.Err;
  EXPECT_NE(Help.Out.find("Usage: quorvane-batch join [OPTIONS] OUT PART..."), std::string::npos) << Help.Out;
  EXPECT_NE(RunBatch(Folder.Path, "--help").Out.find("quorvane-batch join OUT PART..."), std::string::npos)
      << "the runner's help names the join";
}

// The parts are streamed: joining 2 x 96 MB takes no more memory than joining small files does.
TEST_F(TJoinCommandTest, MemoryStaysFlatHoweverLargeTheParts) {
  TScratchFolder Folder("join-large");
  CopyParts(Folder.Path);
  // Only two of the four parts grow. Each gets a manifest that fits its new bytes, because the
  // join would otherwise refuse it as not matching its manifest.
  for (const char* Name : {"part-2.csv", "part-3.csv"}) {
    const fs::path Part = Folder / Name;
    const std::string Text = ReadAll(Part);
    // The part grows by its last run's rows, again and again: the runs stay in order, as join checks.
    const std::size_t LastLine = Text.rfind('\n', Text.size() - 2) + 1;
    // Takes the first cell with its comma, such as "15,". The comma makes the comparison exact: a
    // bare "1" would also match the rows of run 10.
    const std::string LastRun = Text.substr(LastLine, Text.find(',', LastLine) - LastLine + 1);
    std::size_t From = LastLine;
    // Walks back a line at a time while lines begin with the same run number. From - 2 steps over
    // the newline that ends the previous line. On the header, rfind finds nothing and npos + 1
    // wraps to 0; "run," does not match a number, so the walk ends with From at the run's first
    // row.
    while (From > 0) {
      const std::size_t Before = Text.rfind('\n', From - 2) + 1;
      if (Text.compare(Before, LastRun.size(), LastRun) != 0) break;
      From = Before;
    }
    const std::string Rows = Text.substr(From);
    ASSERT_FALSE(Rows.empty());
    std::ofstream Out(Part, std::ios::binary | std::ios::app);
    TSha256 Hash;
    Hash.Update(Text);
    // The header's newline is taken off, since data_rows counts rows without it.
    uint64_t Lines = std::count(Text.begin(), Text.end(), '\n') - 1;
    // Written starts at the size the file already has, so the loop ends with the whole file, not
    // just the addition, at 96 MiB or slightly more. Digest and line count are kept up along the
    // way, so the large file need not be read back.
    for (uint64_t Written = Text.size(); Written < (uint64_t{96} << 20); Written += Rows.size()) {
      Out << Rows;
      Hash.Update(Rows);
      Lines += std::count(Rows.begin(), Rows.end(), '\n');
    }
    // Closing flushes the buffered rows. The join, a separate process, would otherwise find a
    // shorter file than the manifest describes.
    Out.close();
    nlohmann::ordered_json Described = nlohmann::ordered_json::parse(ReadAll(Part.string() + ".manifest.json"));
    Described["file"]["sha256"] = Hash.HexDigest();
    Described["file"]["data_rows"] = Lines;
    std::ofstream(Part.string() + ".manifest.json", std::ios::trunc) << Described.dump(2) << "\n";
  }
  const auto PeakKilobytes = [&](const std::string& Out) {
    const std::string Batch = QUORVANE_BATCH, In = Folder.Path.string() + "/";
    std::vector<std::string> Arguments{Batch, "join", In + Out};
    for (int K = 1; K <= 4; ++K) Arguments.push_back(In + "part-" + std::to_string(K) + ".csv");
    std::vector<char*> Argv;
    // Argv holds pointers into the strings of Arguments, so that vector must be complete before
    // this loop: a later push_back could move the strings and leave the pointers dangling. The
    // closing null pointer is how the child finds the end of its arguments.
    for (std::string& Argument : Arguments) Argv.push_back(Argument.data());
    Argv.push_back(nullptr);
    pid_t Child = 0;
    EXPECT_EQ(::posix_spawn(&Child, Batch.c_str(), nullptr, nullptr, Argv.data(), environ), 0);
    int Status = 0;
    rusage Usage{};
    // wait4 reports the usage of this one child, so neither the test's own memory nor that of
    // earlier children enters the figure. On Linux ru_maxrss is in kB.
    EXPECT_EQ(::wait4(Child, &Status, 0, &Usage), Child);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
    return Usage.ru_maxrss;
  };
  const long Large = PeakKilobytes("joined.csv");
  EXPECT_GT(fs::file_size(Folder / "joined.csv"), uint64_t{192} << 20);
  // The same join over the small parts, for the program's own footprint.
  fs::remove_all(Folder.Path);
  // remove_all deletes the folder itself along with the large files, so it has to exist again
  // before parts can be copied into it.
  fs::create_directories(Folder.Path);
  CopyParts(Folder.Path);
  const long Small = PeakKilobytes("small.csv");
  // The margin is 16 MiB, a sixth of one large part. Holding even one part whole in memory would
  // exceed it, while ordinary variation between two runs has room.
  EXPECT_LT(Large, Small + 16 * 1024) << "peak resident memory in kB: " << Large << " for 192 MB of parts, " << Small
                                       << " for small ones";
}

// An electorate file counts by its bytes: shards given copies under other names join, a file with
// other voters does not.
TEST_F(TJoinCommandTest, AnElectorateFileCountsByItsContentNotItsName) {
  TScratchFolder Folder("join-electorate");
  const std::string Voters = "x,y\n10,20\n-30,44\n100,-7\n5,5\n0,300\n";
  std::ofstream(Folder / "voters.csv") << Voters;
  std::ofstream(Folder / "copy.csv") << Voters;
  // Only the last voter's y differs, 301 for 300. The number of voters and the file's length stay
  // the same, so the content alone tells the two files apart.
  std::ofstream(Folder / "other.csv") << "x,y\n10,20\n-30,44\n100,-7\n5,5\n0,301\n";
  const std::string Common = "--electorate {} --seeds 1..4 --parties 2,3 --rounds 20 --quiet --threads 1";
  const auto Shard = [&](const std::string& File, const std::string& K, const std::string& Out) {
    // Works on a copy, so that Common keeps its {} mark for the next call.
    std::string Arguments = Common;
    Arguments.replace(Arguments.find("{}"), 2, File);
    const TOutcome Outcome = RunBatch(Folder.Path, Arguments + " --shard " + K + "/2 --summary " + Out);
    ASSERT_EQ(Outcome.Status, 0) << Outcome.Err;
  };
  Shard("voters.csv", "1", "a-1.csv");
  Shard("copy.csv", "2", "a-2.csv");
  Shard("other.csv", "2", "b-2.csv");
  std::string Whole = Common;
  Whole.replace(Whole.find("{}"), 2, "voters.csv");
  ASSERT_EQ(RunBatch(Folder.Path, Whole + " --summary whole.csv").Status, 0);
  const TOutcome Joined = RunBatch(Folder.Path, "join joined.csv a-2.csv a-1.csv");
  ASSERT_EQ(Joined.Status, 0) << Joined.Err;
  EXPECT_EQ(ReadAll(Folder / "joined.csv"), ReadAll(Folder / "whole.csv"));
  const TOutcome Foreign = RunBatch(Folder.Path, "join refused.csv a-1.csv b-2.csv");
  EXPECT_EQ(Foreign.Status, 2);
  EXPECT_NE(Foreign.Err.find("its sweep.electorate differs"), std::string::npos) << Foreign.Err;
  EXPECT_FALSE(fs::exists(Folder / "refused.csv"));
}

// The rule sets and the vote models are part of the sweep the manifests describe: the shards of a
// sweep over them join to one process's files, with the settings in the joined manifest, and a
// shard made with another rule set or vote model is refused.
// The long-run settings change the summary's values, so parts read off with another burn-in or
// cycle window are another sweep's.
TEST_F(TJoinCommandTest, RuleSetsVoteModelsAndTheLongRunSettingsArePartOfTheSweepThatJoinCompares) {
  TScratchFolder Folder("join-rules");
  const std::string Common = "--seeds 1..3 --voters 500 --parties 2 --rounds 20 --quiet --threads 1 ";
  const std::string Axes = "--rules climber,hunter+sticker --vote-model probabilistic,nearest ";
  const auto Made = [&](const std::string& Arguments) {
    const TOutcome Outcome = RunBatch(Folder.Path, Common + Arguments);
    ASSERT_EQ(Outcome.Status, 0) << Arguments << ": " << Outcome.Err;
  };
  Made(Axes + "--party-summary whole.csv");
  for (const char* K : {"1", "2", "3"}) Made(Axes + "--shard " + K + "/3 --party-summary part-" + K + ".csv");
  // The same two rules in the other order. A "+" list gives rules to parties by position, so party
  // 1 and party 2 trade places and this is another sweep, although the names are the same.
  Made("--rules climber,sticker+hunter --vote-model probabilistic,nearest --shard 2/3 --party-summary rules-2.csv");
  // The same two vote models listed the other way round. The order of an axis settles which run
  // number gets which value, so the order is compared and not just the set.
  Made("--rules climber,hunter+sticker --vote-model nearest,probabilistic --shard 2/3 --party-summary vote-2.csv");
  Made(Axes + "--burn-in 5 --shard 2/3 --party-summary burn-2.csv");
  Made(Axes + "--cycle-window 10 --shard 2/3 --party-summary window-2.csv");

  const TOutcome Joined = RunBatch(Folder.Path, "join joined.csv part-3.csv part-1.csv part-2.csv");
  ASSERT_EQ(Joined.Status, 0) << Joined.Err;
  EXPECT_EQ(ReadAll(Folder / "joined.csv"), ReadAll(Folder / "whole.csv"));
  const nlohmann::json Sweep = Manifest(Folder / "joined.csv")["sweep"];
  EXPECT_EQ(Sweep, Manifest(Folder / "whole.csv")["sweep"]);
  EXPECT_EQ(Sweep["rules"], nlohmann::json::parse(R"(["climber","hunter+sticker"])"));
  EXPECT_EQ(Sweep["vote_model"], nlohmann::json::parse(R"(["probabilistic","nearest"])"));

  // Neither flag was given for these shards, so these are the defaults as the manifest records
  // them. The parts made with 5 and 10 differ from them.
  EXPECT_EQ(Sweep["burn_in"], 0);
  EXPECT_EQ(Sweep["cycle_window"], 64);

  // Each foreign part departs from the others in exactly one setting, so the message can be
  // expected to name that field. All of them are shard 2 of 3, which keeps the set complete and
  // leaves the sweep as the only reason to refuse it.
  const std::pair<const char*, const char*> Foreign[] = {{"rules-2.csv", "its sweep.rules differs"},
                                                         {"vote-2.csv", "its sweep.vote_model differs"},
                                                         {"burn-2.csv", "its sweep.burn_in differs"},
                                                         {"window-2.csv", "its sweep.cycle_window differs"}};
  for (const auto& [Part, Message] : Foreign) {
    SCOPED_TRACE(Part);
    const TOutcome Refused = RunBatch(Folder.Path, std::string("join refused.csv part-1.csv ") + Part + " part-3.csv");
    EXPECT_EQ(Refused.Status, 2);
    EXPECT_NE(Refused.Err.find(Message), std::string::npos) << Refused.Err;
    EXPECT_FALSE(fs::exists(Folder / "refused.csv"));
  }
}

// One row of the table of refusals. Message is a fragment that must occur somewhere in the error
// text, so a case can leave out the parts of the line it is not about.
struct TBadJoin {
  const char* Name;
  // Runs in the case's own folder after the parts are copied and before the folder is recorded. An
  // empty function, written {}, leaves the set as it is.
  std::function<void(const fs::path&)> Prepare;  // changes the copied set
  std::string Arguments;
  const char* Message;
};

// Gives Name's manifest the sweep of part-1.csv's, as an edit to make a foreign part fit would.
void TakeSweepOfPartOne(const fs::path& Folder, const std::string& Name) {
  const auto One = nlohmann::ordered_json::parse(ReadAll(Folder / "part-1.csv.manifest.json"));
  auto Json = nlohmann::ordered_json::parse(ReadAll(Folder / (Name + ".manifest.json")));
  // Only the sweep is replaced. The digest, row count and run range still describe the foreign
  // part truthfully, so the data matches its manifest and a later check has to find the mismatch.
  Json["sweep"] = One["sweep"];
  std::ofstream(Folder / (Name + ".manifest.json"), std::ios::trunc) << Json.dump(2);
}

TEST_F(TJoinCommandTest, BadSetsAreRefusedAndNothingIsWritten) {
  // Returns the edit to be made later, once the case has its folder. The name is captured by value
  // because the parameter is gone by the time the edit runs; the helpers below do the same.
  const auto Remove = [](const std::string& Name) { return [Name](const fs::path& Folder) { fs::remove(Folder / Name); }; };
  const auto Bring = [](const std::string& From, const std::string& Name) {
    return [From, Name](const fs::path& Folder) { Copy(Folder, From, Name); };
  };
  // Changes one file and nothing else. On a data file this leaves the manifest describing the old
  // bytes, which is what the truncated and changed-byte cases need; on a manifest it leaves the
  // data as it was.
  const auto Rewrite = [](const std::string& Name, std::function<void(std::string&)> Change) {
    return [Name, Change](const fs::path& Folder) {
      std::string Text = ReadAll(Folder / Name);
      Change(Text);
      std::ofstream(Folder / Name, std::ios::binary | std::ios::trunc) << Text;
    };
  };
  // Cases that end in part-*.csv rely on the glob to pick up the altered file under its usual
  // name. Files meant to stay outside it, such as copy-2.csv, have names that do not match and are
  // listed by hand when wanted.
  const TBadJoin Cases[] = {
      {"a missing shard", {}, "join out.csv part-1.csv part-2.csv part-4.csv", "shard 3 of 4 is missing"},
      {"two missing shards", {}, "join out.csv part-1.csv part-4.csv", "2 of the 4 shards are missing: 2, 3"},
      {"a shard given twice", {}, "join out.csv part-1.csv part-2.csv part-3.csv part-4.csv part-2.csv",
       "shard 2 of 4 is given twice: 'part-2.csv' and 'part-2.csv'"},
      {"a shard copied under another name", Bring("part-2.csv", "copy-2.csv"),
       "join out.csv part-*.csv copy-2.csv", "shard 2 of 4 is given twice"},
      {"a part of a sweep with other seeds", Bring("other-seeds-3.csv", "part-3.csv"), "join out.csv part-*.csv",
       "'part-3.csv': it is from another sweep than 'part-1.csv': its sweep.seeds differs"},
      {"a part with other --runs", Bring("other-runs-3.csv", "part-3.csv"), "join out.csv part-*.csv",
       "its sweep.runs differs"},
      {"a part of a sweep in three shards", Bring("three-3.csv", "part-3.csv"), "join out.csv part-*.csv",
       "from a sweep cut into another number of shards"},
      {"a summary among the rows", {}, "join out.csv part-1.csv part-2.csv summary-3.csv part-4.csv",
       "it is another kind of output (--summary)"},
      {"a party summary among the summaries", {}, "join out.csv summary-1.csv party-2.csv summary-3.csv summary-4.csv",
       "it is another kind of output (--party-summary)"},
      {"a truncated part", Rewrite("part-2.csv", [](std::string& Text) { Text.resize(Text.size() - 40); }),
       "join out.csv part-*.csv", "'part-2.csv': it does not match its manifest"},
      {"a changed byte", Rewrite("part-4.csv", [](std::string& Text) { Text[Text.size() / 2] ^= 1; }),
       "join out.csv part-*.csv", "'part-4.csv': it does not match its manifest"},
      {"a part without its manifest", Remove("part-3.csv.manifest.json"), "join out.csv part-*.csv",
       "its manifest 'part-3.csv.manifest.json' cannot be read"},
      {"a manifest that is not one", Rewrite("part-3.csv.manifest.json", [](std::string& Text) { Text = "{}"; }),
       "join out.csv part-*.csv", "is not a quorvane-batch manifest"},
      {"a part of another build",
       Rewrite("part-3.csv.manifest.json",
               [](std::string& Text) {
                 auto Json = nlohmann::ordered_json::parse(Text);
                 Json["program"]["commit"] = std::string(40, 'f');
                 Text = Json.dump(2);
               }),
       "join out.csv part-*.csv", "its program.commit differs"},
      {"a manifest with a field of the wrong type",
       Rewrite("part-2.csv.manifest.json",
               [](std::string& Text) {
                 auto Json = nlohmann::ordered_json::parse(Text);
                 // The field is there but holds a number. The refusal must be the ordinary
                 // one-line message with status 2, not a JSON type error escaping from the
                 // program.
                 Json["format"] = 5;
                 Text = Json.dump(2);
               }),
       "join out.csv part-*.csv", "'part-2.csv': its manifest 'part-2.csv.manifest.json' is not a quorvane-batch manifest"},
      // A manifest is a claim, the data the evidence: parts whose manifests were edited to fit.
      {"another sweep's part with its manifest's sweep made to match",
       [](const fs::path& Folder) {
         Copy(Folder, "other-seeds-3.csv", "part-3.csv");
         // The manifest now claims 20 runs, but its shard entry still has the range cut from 24,
         // so the two contradict each other before any row is looked at.
         TakeSweepOfPartOne(Folder, "part-3.csv");
       },
       "join out.csv part-*.csv", "'part-3.csv': its manifest gives shard 3 of 4 the runs"},
      {"another sweep's part of the same cut with its manifest's sweep made to match",
       [](const fs::path& Folder) {
         Copy(Folder, "shifted-seeds-3.csv", "part-3.csv");
         // Here the manifest is consistent throughout, since both sweeps have 20 runs and the same
         // cut. Only the rows give it away: seed 15 is the fifth of 11..15, where the claimed 1..5
         // has 5.
         TakeSweepOfPartOne(Folder, "part-3.csv");
       },
       "join out.csv part-*.csv", "'part-3.csv': its run 15 has seed 15, but the sweep gives it seed 5: its rows are another sweep's"},
      {"a summary row removed and its manifest made to match",
       [](const fs::path& Folder) {
         std::string Text = ReadAll(Folder / "summary-2.csv");
         // Searching from size - 2 skips the file's last newline and finds the one before the last
         // row. Keeping everything up to and including it removes exactly that row.
         Text.resize(Text.rfind('\n', Text.size() - 2) + 1);
         std::ofstream(Folder / "summary-2.csv", std::ios::binary | std::ios::trunc) << Text;
         auto Json = nlohmann::ordered_json::parse(ReadAll(Folder / "summary-2.csv.manifest.json"));
         // With the row count and digest both corrected, the file agrees with its manifest. What
         // remains is that 4 runs ought to give 4 summary rows and there are 3.
         Json["file"]["data_rows"] = Json["file"]["data_rows"].get<uint64_t>() - 1;
         Json["file"]["sha256"] = Sha256Hex(Text);
         std::ofstream(Folder / "summary-2.csv.manifest.json", std::ios::trunc) << Json.dump(2);
       },
       "join out.csv summary-*.csv", "'summary-2.csv': its manifest gives 3 summary rows for 4 runs"},
      {"a shard's first run edited",
       Rewrite("part-2.csv.manifest.json",
               [](std::string& Text) {
                 auto Json = nlohmann::ordered_json::parse(Text);
                 Json["shard"]["first_run"] = Json["shard"]["first_run"].get<uint64_t>() + 1;
                 Text = Json.dump(2);
               }),
       "join out.csv part-*.csv", "'part-2.csv': its manifest gives shard 2 of 4 the runs"},
      {"a joined file as a part",
       [](const fs::path& Folder) {
         ASSERT_EQ(RunBatch(Folder, "join joined-before.csv part-1.csv part-2.csv part-3.csv part-4.csv").Status, 0);
       },
       "join out.csv joined-before.csv", "it is itself a joined file"},
      {"the output is one of the parts", {}, "join --force part-2.csv part-*.csv",
       "'part-2.csv' is 'part-2.csv', one of the parts"},
      {"the output is a part's manifest", {}, "join --force part-2.csv.manifest.json part-*.csv", "one of the parts"},
      {"the output is a hard link to a part",
       [](const fs::path& Folder) { fs::create_hard_link(Folder / "part-1.csv", Folder / "out.csv"); },
       "join --force out.csv part-*.csv", "'out.csv' is 'part-1.csv', one of the parts"},
      {"no parts", {}, "join out.csv", "PART is required"},
      {"an unknown flag", {}, "join --shard 1/2 out.csv part-*.csv", "quorvane-batch join:"},
  };
  for (const TBadJoin& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TScratchFolder Folder("join-bad");
    CopyParts(Folder.Path);
    if (Case.Prepare) Case.Prepare(Folder.Path);
    std::vector<std::string> Before;
    for (const auto& Entry : fs::directory_iterator(Folder.Path)) Before.push_back(Entry.path().filename());
    std::sort(Before.begin(), Before.end());
    std::vector<std::pair<std::string, std::string>> Contents;
    // Taken after Prepare, so files that a case adds count as already there. The names are sorted
    // because a directory is listed in no particular order.
    for (const std::string& Name : Before) Contents.emplace_back(Name, ReadAll(Folder / Name));

    const TOutcome Outcome = RunBatch(Folder.Path, Case.Arguments);
    EXPECT_EQ(Outcome.Status, 2) << Outcome.Err;
    EXPECT_NE(Outcome.Err.find(Case.Message), std::string::npos) << Outcome.Err;
    // The first newline must be the last character, which means exactly one line. Empty text would
    // pass too, as npos equals 0 - 1, but the message check above already fails on it.
    EXPECT_EQ(Outcome.Err.find('\n'), Outcome.Err.size() - 1) << "one line: " << Outcome.Err;
    std::vector<std::pair<std::string, std::string>> After;
    for (const auto& Entry : fs::directory_iterator(Folder.Path))
      After.emplace_back(Entry.path().filename(), ReadAll(Entry.path()));
    std::sort(After.begin(), After.end());
    // Comparing names together with contents catches a leftover temporary file, a deleted part and
    // an overwritten one alike. The --force cases need this most, since there the output path is
    // itself one of the inputs.
    EXPECT_EQ(After, Contents) << "nothing written, nothing changed";
  }
}

}  // namespace
}  // namespace quorvane
