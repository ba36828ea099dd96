// Provenance: the SHA-256 of the outputs, the manifests beside them with every field a reader
// needs to repeat and check a run, the build's version, and the commit read at build time.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <regex.h>
#include <sys/stat.h>

#include "OutputFixture.h"
#include "output/BuildInfo.h"
#include "output/Manifest.h"
#include "output/OutputSet.h"
#include "output/Sha256.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

// Whether the whole of Text matches a POSIX extended regular expression. The C library's matcher
// serves these few patterns as well as <regex>, which would take most of this file's build time.
bool WholeMatch(const std::string& Text, const std::string& Pattern) {
  ::regex_t Compiled;
  if (::regcomp(&Compiled, ("^(" + Pattern + ")$").c_str(), REG_EXTENDED | REG_NOSUB) != 0) return false;
  const bool Matched = ::regexec(&Compiled, Text.c_str(), 0, nullptr, 0) == 0;
  ::regfree(&Compiled);
  return Matched;
}

// The first line a shell command prints.
std::string ShellLine(const std::string& Command) {
  std::FILE* Pipe = ::popen(Command.c_str(), "r");
  if (Pipe == nullptr) return {};
  char Line[512] = {};
  const bool Got = std::fgets(Line, sizeof Line, Pipe) != nullptr;
  ::pclose(Pipe);
  std::string Text = Got ? Line : "";
  while (!Text.empty() && Text.back() == '\n') Text.pop_back();
  return Text;
}

TEST(Sha256, KnownDigests) {
  struct TCase {
    std::string Text, Digest;
  };
  const TCase Cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(Sha256Hex(Case.Text), Case.Digest) << Case.Text.substr(0, 20);
    TSha256 Pieces;  // fed in uneven pieces, as a stream feeds it
    for (std::size_t At = 0; At < Case.Text.size(); At += 7777) Pieces.Update(std::string_view(Case.Text).substr(At, 7777));
    EXPECT_EQ(Pieces.HexDigest(), Case.Digest) << Case.Text.substr(0, 20);
  }
}

TEST(Manifest, Names) {
  EXPECT_EQ(PicturesManifestName(1, 1), "manifest.json");
  EXPECT_EQ(PicturesManifestName(3, 50), "manifest-3-of-50.json");
  EXPECT_EQ(IsoUtc(std::chrono::system_clock::from_time_t(1700000000)), "2023-11-14T22:13:20Z");
  EXPECT_TRUE(WholeMatch(NewSetId(), "[0-9a-f]{32}"));
  EXPECT_NE(NewSetId(), NewSetId());
}

TEST(BuildInfo, VersionComesFromTheProject) {
  EXPECT_EQ(ProgramVersion(), QUORVANE_PROJECT_VERSION);
  EXPECT_TRUE(WholeMatch(std::string(ProgramVersion()), "[0-9]+\\.[0-9]+\\.[0-9]+"));
  EXPECT_TRUE(WholeMatch(std::string(BuildCommit()), "[0-9a-f]{40}(-dirty)?|unknown"))
      << BuildCommit();
}

using TManifestTest = TOutputFolderTest;

// Every field a reader needs, and a digest and row count that outside tools agree with.
TEST_F(TManifestTest, AFileManifestDescribesTheRunAndTheFile) {
  const TManifestRun Run = SampleRun();
  {
    TOutputSet Set({.Force = false, .Method = TCommitMethod::Rename});
    const auto Csv = Set.Add({"--csv", "a.csv"});
    const auto Map = Set.Add({.Flag = "--map-png", .Path = "map.png", .Kind = TOutputKind::Picture});
    ASSERT_EQ(Set.Prepare(), "");
    Set.Stream(Csv).Write("run,seed\n");
    for (int Row = 1; Row <= 5000; ++Row) Set.Stream(Csv).Write(std::to_string(Row) + ",7\n");
    WriteText(Set.WritePath(Map), "not really a PNG");
    ASSERT_TRUE(Set.Commit(Run).Committed());
  }
  const auto Manifest = nlohmann::json::parse(ReadAll("a.csv.manifest.json"));
  EXPECT_EQ(Manifest["format"], "quorvane-batch manifest");
  EXPECT_EQ(Manifest["format_version"], 1);
  EXPECT_EQ(Manifest["program"]["name"], "quorvane-batch");
  EXPECT_EQ(Manifest["program"]["version"], std::string(ProgramVersion()));
  EXPECT_EQ(Manifest["program"]["commit"], std::string(BuildCommit()));
  EXPECT_EQ(Manifest["command_line"], Run.CommandLine);
  // The caller's description is written as given, its fields in the caller's order.
  const auto Ordered = nlohmann::ordered_json::parse(ReadAll("a.csv.manifest.json"));
  EXPECT_EQ(Ordered["sweep"].dump(), Run.Sweep.dump());
  EXPECT_EQ(Ordered["sweep"].dump(), R"({"seeds":[[1,3],[7,7]],"distribution":["unimodal"],"parties":[5],"runs":2})");
  EXPECT_EQ(Manifest["shard"], nlohmann::json::parse(R"({"index":1,"count":1,"runs":8,"first_run":1,"last_run":8})"));
  EXPECT_EQ(Manifest["started"], IsoUtc(Run.Started));
  EXPECT_EQ(Manifest["ended"], IsoUtc(Run.Ended));
  EXPECT_TRUE(WholeMatch(Manifest["started"].get<std::string>(), "[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z"));
  EXPECT_EQ(Manifest["host"], HostName());
  EXPECT_EQ(Manifest["threads"], 2);
  EXPECT_EQ(Manifest["file"]["name"], "a.csv");
  EXPECT_EQ(Manifest["file"]["data_rows"], 5000);
  EXPECT_EQ(Manifest["file"]["sha256"], ShellLine("sha256sum a.csv").substr(0, 64));
  // The picture's manifest: no rows, the same set.
  const auto Picture = nlohmann::json::parse(ReadAll("map.png.manifest.json"));
  EXPECT_FALSE(Picture["file"].contains("data_rows"));
  EXPECT_EQ(Picture["file"]["sha256"], Sha256Hex("not really a PNG"));
  EXPECT_EQ(Picture["set"], Manifest["set"]);
  EXPECT_EQ(Manifest["set"]["outputs"],
            nlohmann::json::parse(R"([{"flag":"--csv","path":"a.csv"},{"flag":"--map-png","path":"map.png"}])"));
}

// An empty shard covers no run numbers; names that are not UTF-8 do not stop the commit.
TEST_F(TManifestTest, EmptyShardsAndNamesThatAreNotText) {
  TManifestRun Run = SampleRun();
  Run.ShardIndex = 4;
  Run.ShardCount = 4;
  Run.RunCount = 0;
  Run.CommandLine.push_back("caf\xe9.csv");
  const std::string Name = "caf\xe9.csv";
  {
    TOutputSet Set({.Force = false, .Method = TCommitMethod::Rename});
    const auto Csv = Set.Add({"--csv", Name});
    ASSERT_EQ(Set.Prepare(), "");
    Set.Stream(Csv).Write("run,seed\n");
    ASSERT_TRUE(Set.Commit(Run).Committed());
  }
  const auto Manifest = nlohmann::json::parse(ReadAll(Name + ".manifest.json"));
  EXPECT_EQ(Manifest["shard"], nlohmann::json::parse(R"({"index":4,"count":4,"runs":0,"first_run":null,"last_run":null})"));
  EXPECT_EQ(Manifest["file"]["data_rows"], 0);
  EXPECT_EQ(Manifest["file"]["name"], "caf\xef\xbf\xbd.csv");
}

// "-" sends a table to standard output, with no file and no manifest.
TEST_F(TManifestTest, StandardOutputTakesATableWithoutAManifest) {
  const int Saved = ::dup(STDOUT_FILENO);
  const int Capture = ::open("captured", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(Capture, 0);
  std::fflush(stdout);
  ::dup2(Capture, STDOUT_FILENO);
  TCommitReport Report;
  {
    TOutputSet Set({.Force = false, .Method = TCommitMethod::Rename});
    const auto Csv = Set.Add({"--csv", "-"});
    const auto Summary = Set.Add({"--summary", "s.csv"});
    if (Set.Prepare().empty()) {
      Set.Stream(Csv).Write("run,seed\n1,7\n");
      Set.Stream(Summary).Write("run\n1\n");
      Report = Set.Commit(SampleRun());
    }
  }
  ::dup2(Saved, STDOUT_FILENO);
  ::close(Saved);
  ::close(Capture);
  EXPECT_TRUE(Report.Committed());
  EXPECT_EQ(ReadAll("captured"), "run,seed\n1,7\n");
  EXPECT_EQ(Listing("."), (std::vector<std::string>{"captured", "s.csv", "s.csv.manifest.json"}));
  EXPECT_EQ(nlohmann::json::parse(ReadAll("s.csv.manifest.json"))["set"]["outputs"][0]["path"], "-");
}

// BuildCommit.cmake, run as every build runs it, on small git checkouts of its own.
class TBuildCommitTest : public TOutputFolderTest {
 protected:
  std::string Commit(const std::string& Source) {
    const std::string Command = std::string("'") + QUORVANE_CMAKE + "' -DSOURCE_DIR='" + Source + "' -DOUTPUT=out.h -P '" +
                                QUORVANE_BUILD_COMMIT_SCRIPT + "' && sed -n 's/.*COMMIT \"\\(.*\\)\"/\\1/p' out.h";
    return ShellLine(Command);
  }
  static int Git(const std::string& Folder, const std::string& Arguments) {
    return std::system(("git -C '" + Folder + "' -c user.name=test -c user.email=test@example.org " + Arguments +
                        " >/dev/null 2>&1")
                           .c_str());
  }
};

TEST_F(TBuildCommitTest, TheCommitIsReadAtEveryBuild) {
  if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "git is not installed";
  fs::create_directories("tree/inner");
  WriteText("tree/file.txt", "one\n");
  EXPECT_EQ(Commit("tree"), "unknown");  // no .git: not a checkout
  ASSERT_EQ(Git("tree", "init -q"), 0);
  ASSERT_EQ(Git("tree", "add file.txt"), 0);
  ASSERT_EQ(Git("tree", "commit -q -m one"), 0);
  const std::string First = ShellLine("git -C tree rev-parse HEAD");
  ASSERT_EQ(First.size(), 40u);
  EXPECT_EQ(Commit("tree/inner"), "unknown");  // inside a checkout, but not its top
  EXPECT_EQ(Commit("tree"), First);

  // An unchanged state does not touch the header, so nothing is rebuilt.
  const auto Old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time("out.h", Old);
  EXPECT_EQ(Commit("tree"), First);
  EXPECT_EQ(fs::last_write_time("out.h"), Old);

  WriteText("tree/untracked.txt", "x\n");
  EXPECT_EQ(Commit("tree"), First);  // untracked files (a build folder) do not count
  WriteText("tree/file.txt", "two\n");
  EXPECT_EQ(Commit("tree"), First + "-dirty");
  ASSERT_EQ(Git("tree", "commit -q -a -m two"), 0);
  const std::string Second = ShellLine("git -C tree rev-parse HEAD");
  EXPECT_NE(Second, First);
  EXPECT_EQ(Commit("tree"), Second);  // a new commit, no reconfiguring
}

}  // namespace
}  // namespace quorvane::testing
