// The pictures of a sweep as one output: drawn into a hidden staging folder of this process
// inside the target, moved in at the end under the no-replace rule (file by file with --force),
// described by one manifest, and gone without a trace when the work does not end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>

#include "OutputFixture.h"
#include "output/OutputSet.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

// The pictures a sweep would draw for runs First ... First + Count - 1.
void DrawPictures(const std::string& Staging, uint64_t First, uint64_t Count) {
  for (uint64_t Run = First; Run < First + Count; ++Run) {
    WriteText(fs::path(Staging) / TPictureFolder::MapName(Run), "map of run " + std::to_string(Run));
    WriteText(fs::path(Staging) / TPictureFolder::ChartName(Run), "chart of run " + std::to_string(Run));
  }
}

// What sha256sum says about the pictures of Folder, listed by name: the digest the manifest holds.
std::string ShellListDigest(const std::string& Folder) {
  const std::string Command = "cd '" + Folder + "' && sha256sum run-*.png | LC_ALL=C sort -k 2 | sha256sum";
  std::FILE* Pipe = ::popen(Command.c_str(), "r");
  char Digest[65] = {};
  const std::size_t Got = Pipe != nullptr ? std::fread(Digest, 1, 64, Pipe) : 0;
  if (Pipe != nullptr) ::pclose(Pipe);
  return std::string(Digest, Got);
}

std::string Joined(const std::vector<std::string>& Lines) {
  std::string Text;
  for (const std::string& Line : Lines) Text += Line + "\n";
  return Text;
}

struct TPictureRun {
  TPictureRun(const std::string& Path, bool Force, uint64_t First, uint64_t Count, uint64_t Shard = 1, uint64_t Shards = 1)
      : Set({.Force = Force, .Method = TCommitMethod::Rename}) {
    Folder = Set.Add({.Flag = "--png-dir", .Path = Path, .Kind = TOutputKind::PictureFolder, .FirstRun = First,
                      .RunCount = Count, .ManifestName = PicturesManifestName(Shard, Shards)});
    Problem = Set.Prepare();
    if (Problem.empty()) DrawPictures(Set.WritePath(Folder), First, Count);
  }
  TOutputSet Set;
  TOutputSet::TId Folder = 0;
  std::string Problem;
};

using TPictureFolderTest = TOutputFolderTest;

TEST_F(TPictureFolderTest, PicturesAreStagedInsideTheTargetAndMovedInAtTheEnd) {
  TPictureRun Run("made/pics", false, 3, 2);
  ASSERT_EQ(Run.Problem, "");
  const std::string Staging = Run.Set.WritePath(Run.Folder);
  EXPECT_TRUE(Staging.starts_with("made/pics/.quorvane-")) << Staging;
  EXPECT_EQ(fs::status(Staging).permissions(), fs::perms(0700));
  EXPECT_EQ(Listing("made/pics").size(), 1u);  // only the staging folder until the commit
  const TCommitReport Report = Run.Set.Commit(SampleRun());
  ASSERT_TRUE(Report.Committed()) << Joined(Report.Lines);
  EXPECT_EQ(Listing("made/pics"), (std::vector<std::string>{"manifest.json", "run-3-chart.png", "run-3-map.png",
                                                            "run-4-chart.png", "run-4-map.png"}));
  EXPECT_EQ(ReadAll("made/pics/run-4-chart.png"), "chart of run 4");
  const auto Manifest = nlohmann::json::parse(ReadAll("made/pics/manifest.json"));
  EXPECT_EQ(Manifest["pictures"]["folder"], "made/pics");
  EXPECT_EQ(Manifest["pictures"]["count"], 4);
  EXPECT_EQ(Manifest["pictures"]["sha256"], ShellListDigest("made/pics"));
  EXPECT_EQ(Manifest["set"]["outputs"][0]["flag"], "--png-dir");
}

// An interrupted sweep leaves no picture, no staging folder, and not the folders it made.
TEST_F(TPictureFolderTest, AnInterruptedSweepLeavesNothing) {
  fs::create_directory("kept");
  WriteText("kept/notes.txt", "mine");
  for (const char* Path : {"made/pics", "kept", "kept/new"}) {
    SCOPED_TRACE(Path);
    TPictureRun Run(Path, false, 1, 3);
    ASSERT_EQ(Run.Problem, "");
    EXPECT_TRUE(fs::exists(Run.Set.WritePath(Run.Folder) + "/run-3-map.png"));
    Run.Set.Abandon();
    EXPECT_EQ(Listing("."), std::vector<std::string>{"kept/"});
    EXPECT_EQ(Listing("kept"), std::vector<std::string>{"notes.txt"});
  }
}

// Another run put one of the pictures in place first: this run moves none of its pictures in
// (those already moved go back), keeps them all in its staging folder, and says which appeared.
TEST_F(TPictureFolderTest, TheLoserOfARaceKeepsItsPicturesInItsStagingFolder) {
  fs::create_directory("pics");
  TPictureRun Run("pics", false, 1, 2);
  ASSERT_EQ(Run.Problem, "");
  const std::string Staging = Run.Set.WritePath(Run.Folder);
  WriteText("pics/run-2-chart.png", "the other run's");
  const TCommitReport Report = Run.Set.Commit(SampleRun());
  EXPECT_EQ(Report.End, TCommitReport::TEnd::Appeared);
  EXPECT_EQ(Report.Lines.at(0), "--png-dir: 'pics/run-2-chart.png' appeared while this run was working (another run may "
                                "be writing the same files); no output of this run was put in place");
  EXPECT_EQ(Report.Kept, std::vector<std::string>{Staging});
  EXPECT_NE(Joined(Report.Lines).find("--png-dir: the pictures are kept in '" + Staging + "'"), std::string::npos);
  EXPECT_EQ(Listing("pics"), (std::vector<std::string>{Staging.substr(5) + "/", "run-2-chart.png"}));
  EXPECT_EQ(Listing(Staging), (std::vector<std::string>{"manifest.json", "run-1-chart.png", "run-1-map.png",
                                                        "run-2-chart.png", "run-2-map.png"}));
  EXPECT_EQ(ReadAll("pics/run-2-chart.png"), "the other run's");
}

// With --force, pictures replace those of an earlier sweep file by file, and the folder's other
// files stay; if a later step fails, the replaced pictures come back.
TEST_F(TPictureFolderTest, ForceReplacesFileByFileAndRestoresOnFailure) {
  fs::create_directory("pics");
  WriteText("pics/run-1-map.png", "old map");
  WriteText("pics/notes.txt", "mine");
  {
    TPictureRun Run("pics", true, 1, 1);
    ASSERT_EQ(Run.Problem, "");
    fs::create_directory("pics/manifest.json");  // the last step cannot be done
    const TCommitReport Report = Run.Set.Commit(SampleRun());
    EXPECT_EQ(Report.End, TCommitReport::TEnd::Failed);
    EXPECT_EQ(Report.Lines.at(0), "--png-dir: 'pics/manifest.json' is now a folder; --force replaces regular files only; "
                                  "the outputs already put in place were taken back");
    EXPECT_EQ(ReadAll("pics/run-1-map.png"), "old map");
    EXPECT_FALSE(fs::exists("pics/run-1-chart.png"));
    fs::remove_all(Report.Kept.at(0));
    fs::remove("pics/manifest.json");
  }
  EXPECT_EQ(Listing("pics"), (std::vector<std::string>{"notes.txt", "run-1-map.png"}));
  {
    TPictureRun Run("pics", true, 1, 1);
    ASSERT_EQ(Run.Problem, "");
    const TCommitReport Report = Run.Set.Commit(SampleRun());
    ASSERT_TRUE(Report.Committed()) << Joined(Report.Lines);
  }
  EXPECT_EQ(Listing("pics"), (std::vector<std::string>{"manifest.json", "notes.txt", "run-1-chart.png", "run-1-map.png"}));
  EXPECT_EQ(ReadAll("pics/run-1-map.png"), "map of run 1");
}

// The shards of one sweep share a folder: each stages its own pictures, moves them in without
// --force, and writes a manifest of its own.
TEST_F(TPictureFolderTest, ShardsShareAFolder) {
  {
    TPictureRun First("pics", false, 1, 2, 1, 2);
    TPictureRun Second("pics", false, 3, 2, 2, 2);
    ASSERT_EQ(First.Problem, "");
    ASSERT_EQ(Second.Problem, "");
    EXPECT_NE(First.Set.WritePath(First.Folder), Second.Set.WritePath(Second.Folder));
    EXPECT_TRUE(Second.Set.Commit(SampleRun()).Committed());
    EXPECT_TRUE(First.Set.Commit(SampleRun()).Committed());
  }
  const std::vector<std::string> All = Listing("pics");
  EXPECT_EQ(All, (std::vector<std::string>{"manifest-1-of-2.json", "manifest-2-of-2.json", "run-1-chart.png",
                                           "run-1-map.png", "run-2-chart.png", "run-2-map.png", "run-3-chart.png",
                                           "run-3-map.png", "run-4-chart.png", "run-4-map.png"}));
  EXPECT_EQ(nlohmann::json::parse(ReadAll("pics/manifest-2-of-2.json"))["pictures"]["count"], 4);
  // A rerun of a shard finds its pictures there and refuses before the work.
  TPictureRun Again("pics", false, 3, 2, 2, 2);
  EXPECT_EQ(Again.Problem, "--png-dir: 'pics/manifest-2-of-2.json' exists; add --force to replace it");
}

}  // namespace
}  // namespace quorvane::testing
