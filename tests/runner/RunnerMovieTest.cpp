// The runner's movies as a user gets them: the command of the issue writes an MP4 that decodes to a
// frame for the start and one per round; a GIF's frames hold, pixel for pixel, the --map-png and
// --chart-png pictures of the same population after as many rounds (with and without --trace), and
// the MP4 and WebM frames come within 35 dB of them (luma PSNR, see MovieDecoder.h); the bytes do not depend on --threads or on the
// run; --movie-dir names sort; bad input is refused with status 2 before any work, and an interrupt
// leaves nothing behind.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>

#include "../output/MovieDecoder.h"
#include "BatchCommand.h"
#include "output/Sha256.h"

namespace quorvane::testing {
namespace {

namespace fs = std::filesystem;

// A frame sets the chart box at (0, 0) and the 400 x 400 map at (300, 0), hence 300 + 400 = 700
// across and 400 down. BlockIs also uses the width as the row stride of a decoded frame.
constexpr int FrameWidth = 700, FrameHeight = 400;

// Directory iteration has no defined order, so the names are sorted before tests compare them with
// a literal list. Entries of every kind count, folders and hidden files too, so a leftover
// temporary file would fail those comparisons.
std::vector<std::string> Listing(const fs::path& Folder) {
  std::vector<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(Folder)) Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// Whether the Width x Height block of Frame at (X, Y) holds Picture's pixels exactly.
bool BlockIs(const std::vector<uint8_t>& Frame, int X, int Y, const QImage& Picture) {
  // Decoded frames hold three bytes a pixel with no gap between rows, so the picture is brought to
  // the same layout first.
  const QImage Rgb = Picture.convertToFormat(QImage::Format_RGB888);
  for (int y = 0; y < Rgb.height(); ++y) {
    // Each row is fetched on its own because QImage may pad its scan lines, while Frame has none.
    // For the map at (300, 0), row 1 starts at byte ((0 + 1) * 700 + 300) * 3 = 3000. No bounds
    // are checked here, so the block must fit inside the frame.
    const uint8_t* Row = Rgb.constScanLine(y);
    if (!std::equal(Row, Row + Rgb.width() * 3, Frame.begin() + ((Y + y) * FrameWidth + X) * 3)) return false;
  }
  return true;
}

TEST(RunnerMovie, TheIssuesCommandWritesAnMp4ThatPlays) {
  TScratchFolder Folder("movie-command");
  const TOutcome Run = RunBatch(Folder.Path, "--seed 7 --parties 5 --rounds 60 --movie run.mp4");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  EXPECT_EQ(Listing(Folder.Path), (std::vector<std::string>{"run.mp4", "run.mp4.manifest.json"}));
  const std::string Bytes = ReadAll(Folder / "run.mp4");
  // The manifest must carry the hash of the finished file, so it is computed again here from the
  // bytes on disk.
  EXPECT_NE(ReadAll(Folder / "run.mp4.manifest.json").find("\"sha256\": \"" + Sha256Hex(Bytes) + "\""), std::string::npos);
  EXPECT_NE(ReadAll(Folder / "run.mp4.manifest.json").find("\"flag\": \"--movie\""), std::string::npos);
  const TDecodedMovie Movie = DecodeMovie((Folder / "run.mp4").string());
  ASSERT_EQ(Movie.Error, "");
  EXPECT_EQ(Movie.Codec, "h264");
  EXPECT_EQ(Movie.PixelFormat, "yuv420p");
  EXPECT_EQ(Movie.Width, FrameWidth);
  EXPECT_EQ(Movie.Height, FrameHeight);
  EXPECT_EQ(Movie.Frames.size(), 61u);
  // No --fps is given, so this also pins the default rate: 61 frames in 6.1 seconds is ten frames
  // a second.
  EXPECT_NEAR(Movie.Duration, 6.1, 0.05);
  // Against the same run's GIF, whose frames are the pictures exactly (below).
  ASSERT_EQ(RunBatch(Folder.Path, "--seed 7 --parties 5 --rounds 60 --movie run.gif >/dev/null").Status, 0);
  const TDecodedMovie Exact = DecodeMovie((Folder / "run.gif").string());
  // This has to be an ASSERT, since the loop below indexes both movies by the same frame number.
  ASSERT_EQ(Exact.Frames.size(), Movie.Frames.size());
  for (std::size_t r = 0; r < Movie.Frames.size(); ++r)
    EXPECT_GE(LumaPsnr(Exact.Frames[r], Movie.Frames[r]), 35.0) << "frame " << r;
}

// Name becomes part of the scratch folder's name and of the test's name, so it must stay plain
// letters and digits. Flags is pasted into the command line as it stands and may be empty.
struct TTraceCase {
  std::string Name, Flags;
  // GoogleTest finds this by argument lookup when it prints the parameter; the quotes keep an
  // empty Flags visible.
  friend void PrintTo(const TTraceCase& Case, std::ostream* Out) { *Out << "'" << Case.Flags << "'"; }
};

class RunnerMovieFrames : public ::testing::TestWithParam<TTraceCase> {};

TEST_P(RunnerMovieFrames, AreThePicturesOfTheSameRoundsExactlyInAGifAndCloselyInAVideo) {
  // Eight rounds give nine frames with the start; at 5 frames a second the movie lasts 1.8
  // seconds.
  constexpr int Rounds = 8, Fps = 5;
  const std::string Common = "--seed 3 --parties 4 --voters 3000 --fps " + std::to_string(Fps) + " " + GetParam().Flags;
  TScratchFolder Folder("movie-frames-" + GetParam().Name);
  for (const char* Extension : {"gif", "mp4", "webm"}) {
    const TOutcome Run =
        RunBatch(Folder.Path, Common + " --rounds " + std::to_string(Rounds) + " --movie m." + Extension + " >/dev/null");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
  }
  const TDecodedMovie Gif = DecodeMovie((Folder / "m.gif").string());
  ASSERT_EQ(Gif.Error, "");
  ASSERT_EQ(Gif.Frames.size(), std::size_t{Rounds + 1});
  // Round r is reproduced by a separate run of exactly r rounds, whose final pictures must equal
  // frame r of the longer run. Frame 0 is the start, before any round, so the loop begins at 1.
  for (int r = 1; r <= Rounds; ++r) {
    const std::string Map = "map" + std::to_string(r) + ".png", Chart = "chart" + std::to_string(r) + ".png";
    // --fps is refused when no movie is asked for, so everything from " --fps" on is cut from
    // Common. That also drops the flags after it, and they are added again: with --trace the
    // result is "--seed 3 --parties 4 --voters 3000 --trace".
    const TOutcome Run = RunBatch(Folder.Path, Common.substr(0, Common.find(" --fps")) + " " + GetParam().Flags +
                                                   " --rounds " + std::to_string(r) + " --map-png " + Map +
                                                   " --chart-png " + Chart + " >/dev/null");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
    EXPECT_TRUE(BlockIs(Gif.Frames[r], 300, 0, QImage(QString::fromStdString((Folder / Map).string())))) << "map, round " << r;
    EXPECT_TRUE(BlockIs(Gif.Frames[r], 0, 0, QImage(QString::fromStdString((Folder / Chart).string()))))
        << "chart, round " << r;
  }
  // The frames differ from round to round (the parties move, the chart grows) and the caption
  // changes with the round even where the boxes do not.
  EXPECT_NE(Gif.Frames[0], Gif.Frames[1]);
  // The video formats are lossy, so they are measured against the GIF's frames, whose map and
  // chart were just matched to the pictures. The comparison takes in the whole frame, caption
  // included.
  for (const char* Extension : {"mp4", "webm"}) {
    const TDecodedMovie Video = DecodeMovie((Folder / (std::string("m.") + Extension)).string());
    ASSERT_EQ(Video.Error, "") << Extension;
    ASSERT_EQ(Video.Frames.size(), std::size_t{Rounds + 1}) << Extension;
    // Half a frame's time is allowed, 0.1 seconds here, so one frame too many or too few still
    // fails.
    EXPECT_NEAR(Video.Duration, double(Rounds + 1) / Fps, 0.5 / Fps) << Extension;
    for (int r = 0; r <= Rounds; ++r) {
      EXPECT_GE(LumaPsnr(Gif.Frames[r], Video.Frames[r]), 35.0) << Extension << ", frame " << r;
      // Frame r must be shown at r / Fps, for example frame 3 at 0.6 seconds.
      EXPECT_NEAR(Video.Seconds[r], double(r) / Fps, 1e-6) << Extension << ", frame " << r;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Trace, RunnerMovieFrames,
                         ::testing::Values(TTraceCase{"Off", ""}, TTraceCase{"On", "--trace"}),
                         [](const auto& Info) { return Info.param.Name; });

TEST(RunnerMovie, TraceLeavesTheTracksOnTheMovieAsOnTheMap) {
  TScratchFolder Folder("movie-trace");
  for (const std::string Flags : {"", "--trace"}) {
    // The untraced run writes m0.gif and the traced one m1.gif.
    const TOutcome Run = RunBatch(Folder.Path, "--seed 3 --parties 4 --rounds 10 " + Flags + " --movie m" +
                                                   (Flags.empty() ? "0" : "1") + ".gif >/dev/null");
    ASSERT_EQ(Run.Status, 0) << Run.Err;
  }
  const TDecodedMovie Plain = DecodeMovie((Folder / "m0.gif").string()), Traced = DecodeMovie((Folder / "m1.gif").string());
  ASSERT_EQ(Plain.Frames.size(), 11u);
  ASSERT_EQ(Traced.Frames.size(), 11u);
  // Before the first round no party has moved, so there is no track to draw and the two starts
  // must be equal; after ten rounds the tracks must tell the movies apart.
  EXPECT_EQ(Plain.Frames[0], Traced.Frames[0]);
  EXPECT_NE(Plain.Frames[10], Traced.Frames[10]);
}

TEST(RunnerMovie, TheBytesDoNotDependOnTheThreadsOrTheRun) {
  TScratchFolder Folder("movie-threads");
  const std::string Sweep = "--seed 5 --parties 2,3 --rounds 6 --runs 2 --voters 2000 --progress none";
  // "2again" repeats the two-thread run under other file names, since an existing output is
  // refused without --force. Comparing 1 with 2 tests the thread count, and comparing with 2again
  // tests repetition.
  for (const std::string Threads : {"1", "2", "2again"}) {
    // The first character is the thread count, so "2again" gives "2".
    const std::string Count = Threads.substr(0, 1);
    ASSERT_EQ(RunBatch(Folder.Path, Sweep + " --threads " + Count + " --movie-dir d" + Threads).Status, 0);
    ASSERT_EQ(RunBatch(Folder.Path, "--seed 5 --parties 3 --rounds 6 --runs 3 --threads " + Count + " --movie s" +
                                        Threads + ".webm >/dev/null")
                  .Status,
              0);
  }
  EXPECT_EQ(ReadAll(Folder / "s1.webm"), ReadAll(Folder / "s2.webm"));
  EXPECT_EQ(ReadAll(Folder / "s1.webm"), ReadAll(Folder / "s2again.webm"));
  // Two party counts with two runs each make four movies, and with fewer than ten the numbers need
  // no leading zero.
  const std::vector<std::string> Names{"manifest.json", "run-1.mp4", "run-2.mp4", "run-3.mp4", "run-4.mp4"};
  ASSERT_EQ(Listing(Folder / "d1"), Names);
  for (const std::string& Name : Names) {
    if (Name == "manifest.json") continue;
    EXPECT_EQ(ReadAll(Folder / "d1" / Name), ReadAll(Folder / "d2" / Name)) << Name;
    EXPECT_EQ(ReadAll(Folder / "d1" / Name), ReadAll(Folder / "d2again" / Name)) << Name;
  }
  // Three runs of one population in sequence: a start and six rounds each.
  EXPECT_EQ(DecodeMovie((Folder / "s1.webm").string()).Frames.size(), 21u);
}

TEST(RunnerMovie, MovieDirNamesSortByRun) {
  TScratchFolder Folder("movie-dir");
  const TOutcome Run = RunBatch(Folder.Path, "--seed 2 --parties 2,3,4,5 --rounds 3 --runs 3 --voters 1000 "
                                             "--movie-dir movies --movie-format gif --progress none");
  ASSERT_EQ(Run.Status, 0) << Run.Err;
  std::vector<std::string> Expected{"manifest.json"};
  // Four party counts with three runs each make twelve movies, so the numbers are padded to two
  // digits; without that, run-10 would sort before run-2.
  for (int n = 1; n <= 12; ++n) Expected.push_back((n < 10 ? "run-0" : "run-") + std::to_string(n) + ".gif");
  std::sort(Expected.begin(), Expected.end());
  ASSERT_EQ(Listing(Folder / "movies"), Expected);
  // Sorted by name is sorted by run: the manifest, then run-01 .. run-12 in order; each movie a start
  // and three rounds.
  for (int n = 1; n <= 12; ++n) EXPECT_EQ(Expected[n], (n < 10 ? "run-0" : "run-") + std::to_string(n) + ".gif");
  // The last movie has four frames, so a later run on the same population also begins with a frame
  // for its own start.
  EXPECT_EQ(DecodeMovie((Folder / "movies" / "run-12.gif").string()).Frames.size(), 4u);
  EXPECT_NE(ReadAll(Folder / "movies" / "manifest.json").find("\"count\": 12"), std::string::npos);
}

TEST(RunnerMovie, BadInputIsRefusedWithStatus2BeforeAnyWork) {
  const std::vector<std::pair<std::string, std::string>> Cases{
      {"--movie run.avi", "does not end in .mp4, .webm or .gif"},
      {"--movie run", "does not end in .mp4, .webm or .gif"},
      {"--movie run.mp4 --fps 0", "--fps: '0' is not a whole number in 1..120"},
      {"--movie run.mp4 --fps ten", "--fps: 'ten' is not a whole number"},
      {"--movie run.mp4 --fps 121", "--fps: '121' is not a whole number"},
      {"--parties 2,3 --movie run.mp4", "give --movie-dir DIR"},
      {"--seeds 1..3 --movie run.gif", "give --movie-dir DIR"},
      {"--seed 4 --parties 2,3 --movie run.gif", "the sweep has 2 populations"},
      {"--movie-dir movies --movie-format avi", "--movie-format: 'avi' is not one of mp4|webm|gif"},
      {"--movie run.mp4 --movie-format gif", "--movie-format: it names the format of the movies in --movie-dir"},
      {"--fps 5", "--fps: no movie is asked for"},
      {"--trace=maybe --movie run.mp4", "--trace takes no value"},
  };
  for (const auto& [Arguments, Message] : Cases) {
    TScratchFolder Folder("movie-refused");
    // A million rounds are asked for, so a check made only after the work would show as a very
    // slow test. The folder is new for each case, which lets the last check prove that nothing was
    // created.
    const TOutcome Run = RunBatch(Folder.Path, "--rounds 1000 --runs 1000 " + Arguments);
    EXPECT_EQ(Run.Status, 2) << Arguments;
    EXPECT_NE(Run.Err.find(Message), std::string::npos) << Arguments << ": " << Run.Err;
    EXPECT_EQ(std::count(Run.Err.begin(), Run.Err.end(), '\n'), 1) << Run.Err;
    EXPECT_EQ(Run.Out, "") << Arguments;
    EXPECT_TRUE(Listing(Folder.Path).empty()) << Arguments;
  }
}

TEST(RunnerMovie, AMovieThatExistsIsReplacedOnlyWithForce) {
  TScratchFolder Folder("movie-force");
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // runner looks for the file.
  std::ofstream(Folder / "run.gif") << "mine";
  const TOutcome Refused = RunBatch(Folder.Path, "--rounds 2 --movie run.gif");
  EXPECT_EQ(Refused.Status, 2);
  EXPECT_NE(Refused.Err.find("--movie: 'run.gif' exists; add --force"), std::string::npos) << Refused.Err;
  EXPECT_EQ(ReadAll(Folder / "run.gif"), "mine");
  const TOutcome Forced = RunBatch(Folder.Path, "--rounds 2 --movie run.gif --force >/dev/null");
  EXPECT_EQ(Forced.Status, 0) << Forced.Err;
  EXPECT_EQ(DecodeMovie((Folder / "run.gif").string()).Frames.size(), 3u);
}

TEST(RunnerMovie, AnInterruptLeavesNoMovieBehind) {
  TScratchFolder Folder("movie-interrupt");
  fs::create_directories(Folder / "movies");
  // Two runs are interrupted after a second each, one writing a single movie and one a folder of
  // them. --preserve-status makes timeout pass on the runner's own status, which goes into the
  // file "status"; the second run's comes back through wait as the status of the whole command. A
  // shell without job control starts background commands with INT ignored, so the second run ends
  // this way only if the runner installs its own handler.
  const TOutcome Run = RunInFolder(Folder.Path, "timeout --preserve-status -s INT 1 \"$BATCH\" --rounds 1000 --runs 1000 --parties 10 "
                                                "--movie m.mp4 >/dev/null; echo $? >status; \"$BATCH\" --rounds 1000 "
                                                "--runs 1000 --movie-dir movies & sleep 1; kill -INT $!; wait $!");
  // 130 is the usual status for an end by INT, 128 + 2. Both runs must still be working when the
  // signal comes, which is why they are so long.
  EXPECT_EQ(Run.Status, 130) << Run.Err;
  EXPECT_EQ(ReadAll(Folder / "status"), "130\n");
  // The folder "movies" was made by the test and "status" by the shell, so neither is a leftover
  // of the runner.
  EXPECT_EQ(Listing(Folder.Path), (std::vector<std::string>{"movies", "status"}));
  EXPECT_TRUE(Listing(Folder / "movies").empty());
}

}  // namespace
}  // namespace quorvane::testing
