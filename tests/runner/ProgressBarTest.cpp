// The progress display: the plain line's exact form, a bar that stays within the width and is
// cleared before other text, and nothing at all for an empty shard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "BatchCommand.h"
#include "runner/ProgressBar.h"

namespace quorvane {
namespace {

std::string Contents(std::FILE* Stream) { return testing::StreamContents(Stream); }

TEST(ProgressBar, TheLineReadsRunsShareRateAndTimeLeft) {
  EXPECT_EQ(TProgressBar::Line(120, 300, 120 / 31.2), "120/300 runs (40%), 31.2 runs/s, 0:00:06 left");
  EXPECT_EQ(TProgressBar::Line(0, 300, 0), "0/300 runs (0%), 0.0 runs/s, -:--:-- left");
  EXPECT_EQ(TProgressBar::Line(300, 300, 10), "300/300 runs (100%), 30.0 runs/s, 0:00:00 left");
}

TEST(ProgressBar, LinesEndWithTheFinalCount) {
  std::FILE* Stream = std::tmpfile();
  TProgressBar Progress(Stream, 6, TProgressMode::Lines);
  Progress.Update(3);  // before five seconds: nothing
  Progress.Finish(6);
  const std::string Text = Contents(Stream);
  EXPECT_EQ(Text.rfind("quorvane-batch: 6/6 runs (100%), ", 0), 0u) << Text;
  EXPECT_EQ(Text.back(), '\n');
  EXPECT_EQ(std::count(Text.begin(), Text.end(), '\n'), 1);
  std::fclose(Stream);
}

TEST(ProgressBar, TheBarStaysOnItsLineWithinTheWidthAndIsClearedBeforeOtherText) {
  std::FILE* Stream = std::tmpfile();  // not a terminal: the width read is the usual 80 columns
  TProgressBar Progress(Stream, 5000, TProgressMode::Bar);
  Progress.Update(1234);
  Progress.Clear();
  const std::string Drawn = Contents(Stream);
  ASSERT_EQ(Drawn.rfind("\r[", 0), 0u) << Drawn;
  const std::size_t End = Drawn.find("\x1b[K");
  ASSERT_NE(End, std::string::npos);
  EXPECT_LE(End - 1, 79u) << "never wider than the terminal less one column";
  EXPECT_NE(Drawn.find("1234/5000 runs (24%)"), std::string::npos) << Drawn;
  EXPECT_TRUE(Drawn.ends_with("\r\x1b[K")) << "cleared";
  EXPECT_EQ(Drawn.find('\n'), std::string::npos);
  std::fclose(Stream);
}

TEST(ProgressBar, AnEmptyShardPrintsNothing) {
  for (const TProgressMode Mode : {TProgressMode::Bar, TProgressMode::Lines}) {
    std::FILE* Stream = std::tmpfile();
    TProgressBar Progress(Stream, 0, Mode);
    Progress.Update(0);
    Progress.Finish(0);
    EXPECT_EQ(Contents(Stream), "");
    std::fclose(Stream);
  }
}

}  // namespace
}  // namespace quorvane
