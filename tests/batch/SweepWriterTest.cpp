// The writer at the end of the pipeline: log text to its stream, rows after the files' headers,
// files that appear only when committed, and a picture that could not be written reported once
// without stopping the sweep.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BatchCommand.h"
#include "batch/RunRecorder.h"
#include "batch/SweepWriter.h"

namespace quorvane {
namespace {

// A stream that was written to must be flushed or repositioned before it is read, hence the flush
// and the rewind. Reading starts at the beginning, so the result is all that was written so far.
std::string Contents(std::FILE* Stream) {
  std::fflush(Stream);
  std::rewind(Stream);
  std::string Text;
  // The character stays an int until after the test, so that a byte of 255 is not taken for EOF.
  for (int Character; (Character = std::fgetc(Stream)) != EOF;) Text.push_back(static_cast<char>(Character));
  return Text;
}

class SweepWriter : public ::testing::Test {
 protected:
  SweepWriter() : Folder("writer"), Log(std::tmpfile()), Progress(std::tmpfile()) {}
  ~SweepWriter() override {
    std::fclose(Log);
    std::fclose(Progress);
  }

  // Call it once the test has filled in Options. The callback keeps a pointer to the fixture,
  // which outlives a writer local to the test body.
  TSweepWriter MakeWriter() {
    return TSweepWriter(Options, Log, [this](const std::string& Line) { Reported.push_back(Line); }, Progress, 6);
  }

  testing::TScratchFolder Folder;
  // The fixture opens and closes both streams; the writer only borrows them.
  std::FILE* Log;
  std::FILE* Progress;  // not a terminal: no progress bar is drawn
  TBatchOptions Options;
  std::vector<std::string> Reported;
};

TEST_F(SweepWriter, PutsTheLogOutAndTheRowsAfterTheHeadersOnlyWhenCommitted) {
  Options.CsvPath = (Folder / "rows.csv").string();
  Options.SummaryPath = (Folder / "summary.csv").string();
  Options.Runs = 2;
  TSweepWriter Writer = MakeWriter();
  std::string Error;
  ASSERT_TRUE(Writer.Open(Error)) << Error;
  ASSERT_TRUE(Writer.Write({"1: 2.00\n", "a,1\n", "s,1\n", "", {}}, Error)) << Error;
  // An empty log text is accepted and adds nothing, while the rows of the same call still go out.
  ASSERT_TRUE(Writer.Write({"", "b,2\n", "s,2\n", "", {}}, Error)) << Error;
  EXPECT_FALSE(std::filesystem::exists(Folder / "rows.csv")) << "not before the commit";
  ASSERT_TRUE(Writer.Commit(Error)) << Error;
  EXPECT_EQ(Contents(Log), "1: 2.00\n");
  // Neither call passes a header: the writer puts it in once, before the first rows, and keeps the
  // rows in the order of the calls.
  EXPECT_EQ(testing::ReadAll(Folder / "rows.csv"), CsvHeader() + "a,1\nb,2\n");
  EXPECT_EQ(testing::ReadAll(Folder / "summary.csv"), SummaryHeader() + "s,1\ns,2\n");
  EXPECT_TRUE(Writer.PicturesWritten());
  EXPECT_TRUE(Reported.empty());
  EXPECT_EQ(Contents(Progress), "");
}

TEST_F(SweepWriter, DiscardLeavesTheTargetsAsTheyWere) {
  Options.CsvPath = (Folder / "rows.csv").string();
  { std::ofstream(Folder / "rows.csv") << "older\n"; }
  TSweepWriter Writer = MakeWriter();
  std::string Error;
  ASSERT_TRUE(Writer.Open(Error)) << Error;
  ASSERT_TRUE(Writer.Write({"", "a,1\n", "", "", {}}, Error)) << Error;
  // Rows have already been accepted here, so there is pending output to throw away, not just an
  // opened file.
  Writer.Discard();
  EXPECT_EQ(testing::ReadAll(Folder / "rows.csv"), "older\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.Path), std::filesystem::directory_iterator()), 1)
      << "no temporary file is left";
}

TEST_F(SweepWriter, APictureNotWrittenIsReportedAndTheSweepGoesOn) {
  TSweepWriter Writer = MakeWriter();
  std::string Error;
  ASSERT_TRUE(Writer.Open(Error)) << Error;
  // Write still succeeds when it is handed picture errors; they reach the callback, and
  // PicturesWritten turns false. The later call without errors does not turn it back.
  ASSERT_TRUE(Writer.Write({"x\n", "", "", "", {"cannot write m.png: no room", "cannot write c.png: no room"}}, Error));
  ASSERT_TRUE(Writer.Write({"y\n", "", "", "", {}}, Error));
  EXPECT_EQ(Reported, (std::vector<std::string>{"cannot write m.png: no room", "cannot write c.png: no room"}));
  EXPECT_FALSE(Writer.PicturesWritten());
  EXPECT_EQ(Contents(Log), "x\ny\n");
  EXPECT_TRUE(Writer.Commit(Error)) << "no file was asked for";
}

TEST_F(SweepWriter, ALogThatCannotBeWrittenStopsTheSweep) {
  // A stream opened for reading refuses output whatever the state of the disk, which makes the
  // failure certain.
  std::FILE* ReadOnly = std::fopen("/dev/null", "r");
  ASSERT_NE(ReadOnly, nullptr);
  TSweepWriter Writer(Options, ReadOnly, [](const std::string&) {}, Progress, 1);
  std::string Error;
  ASSERT_TRUE(Writer.Open(Error));
  // The error must come from Write itself and not wait for Commit, so that a sweep can stop at the
  // run where its log fails. Open succeeds because it does not try the stream.
  EXPECT_FALSE(Writer.Write({"1: 2.00\n", "", "", "", {}}, Error));
  EXPECT_EQ(Error, "cannot write the log to standard output");
  std::fclose(ReadOnly);
}

}  // namespace
}  // namespace quorvane
