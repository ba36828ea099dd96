// The writer at the end of the pipeline: log text to its stream, rows after the tables' headers in
// the streams the output set hands it, and a log or table that cannot take the text named in the
// error that stops the sweep.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "BatchCommand.h"
#include "experiment/RunRecorder.h"
#include "experiment/TableCsv.h"
#include "output/SweepWriter.h"

namespace quorvane {
namespace {

std::string Contents(std::FILE* Stream) { return testing::StreamContents(Stream); }

template <typename TRow>
std::string CsvOf(const std::vector<TRow>& Rows) {
  std::string Text;
  AppendCsv(Text, Rows);
  return Text;
}

// Rows told apart by their run numbers.
template <typename TRow>
std::vector<TRow> RowsOfRuns(std::initializer_list<uint64_t> Runs) {
  std::vector<TRow> Rows;
  for (const uint64_t Run : Runs) {
    Rows.emplace_back();
    Rows.back().Settings.Run = Run;
    Rows.back().Settings.Parties = 2;
  }
  return Rows;
}

TItemOutput ItemOf(std::string Log, std::initializer_list<uint64_t> Rounds, std::initializer_list<uint64_t> Summaries,
                   std::initializer_list<uint64_t> Parties) {
  TItemOutput Output;
  Output.Log = std::move(Log);
  Output.Rows.Rounds = RowsOfRuns<TRoundRow>(Rounds);
  Output.Rows.Summaries = RowsOfRuns<TRunSummaryRow>(Summaries);
  Output.Rows.PartyRows = RowsOfRuns<TPartySummaryRow>(Parties);
  return Output;
}

class SweepWriter : public ::testing::Test {
 protected:
  SweepWriter() : Folder("writer"), Log(std::tmpfile()) {}
  ~SweepWriter() override { std::fclose(Log); }

  int Open(const char* Name, int Flags = O_WRONLY | O_CREAT | O_TRUNC) {
    return ::open((Folder / Name).c_str(), Flags, 0644);
  }

  testing::TScratchFolder Folder;
  std::FILE* Log;
};

TEST_F(SweepWriter, PutsTheLogOutAndTheRowsAfterTheHeaders) {
  TOutputStream Rows(Open("rows.csv"), true), Summary(Open("summary.csv"), true),
      Parties(Open("parties.csv"), true);
  TSweepWriter Writer(Log, {&Rows, "--csv", "rows.csv"}, {&Summary, "--summary", "summary.csv"},
                      {&Parties, "--party-summary", "parties.csv"});
  std::string Error;
  ASSERT_TRUE(Writer.Open(Error)) << Error;
  ASSERT_TRUE(Writer.Write(ItemOf("1: 2.00\n", {1}, {1}, {1, 2}), Error)) << Error;
  ASSERT_TRUE(Writer.Write(ItemOf("", {2}, {2}, {3}), Error)) << Error;
  // Rows the workers already turned into text.
  TItemOutput Text;
  Text.Csv = CsvOf(RowsOfRuns<TRoundRow>({3}));
  Text.Summary = CsvOf(RowsOfRuns<TRunSummaryRow>({3}));
  Text.PartySummary = CsvOf(RowsOfRuns<TPartySummaryRow>({4}));
  ASSERT_TRUE(Writer.Write(Text, Error)) << Error;
  ASSERT_TRUE(Rows.Flush() && Summary.Flush() && Parties.Flush());
  EXPECT_EQ(Contents(Log), "1: 2.00\n");
  EXPECT_EQ(testing::ReadAll(Folder / "rows.csv"), CsvHeader() + CsvOf(RowsOfRuns<TRoundRow>({1, 2, 3})));
  EXPECT_EQ(testing::ReadAll(Folder / "summary.csv"),
            SummaryHeader() + CsvOf(RowsOfRuns<TRunSummaryRow>({1, 2, 3})));
  EXPECT_EQ(testing::ReadAll(Folder / "parties.csv"),
            PartySummaryHeader() + CsvOf(RowsOfRuns<TPartySummaryRow>({1, 2, 3, 4})));
  EXPECT_EQ(Rows.Lines(), 4u);
}

TEST_F(SweepWriter, ATableThatCannotTakeTheRowsIsNamed) {
  { std::ofstream(Folder / "rows.csv") << ""; }
  // A stream whose writes fail: the file is open for reading only. The header fits the buffer,
  // so the failure shows at the first flush through Write of a large piece.
  TOutputStream Rows(Open("rows.csv", O_RDONLY), true);
  TSweepWriter Writer(nullptr, {&Rows, "--csv", "rows.csv"}, {}, {});
  std::string Error;
  bool Written = Writer.Open(Error);
  TItemOutput Large;
  Large.Rows.Rounds.resize(std::size_t{1} << 15);
  for (int i = 0; i < 100 && Written; ++i) Written = Writer.Write(Large, Error);
  EXPECT_FALSE(Written);
  EXPECT_EQ(Error, "--csv: cannot write 'rows.csv': Bad file descriptor");
}

TEST_F(SweepWriter, ALogThatCannotBeWrittenStopsTheSweep) {
  { std::ofstream(Folder / "log") << ""; }
  std::FILE* ReadOnly = std::fopen((Folder / "log").c_str(), "r");
  ASSERT_NE(ReadOnly, nullptr);
  TSweepWriter Writer(ReadOnly, {}, {}, {});
  std::string Error;
  ASSERT_TRUE(Writer.Open(Error));
  EXPECT_FALSE(Writer.Write(ItemOf("1: 2.00\n", {}, {}, {}), Error));
  EXPECT_EQ(Error, "cannot write the log to standard output: Bad file descriptor");
  std::fclose(ReadOnly);
}

}  // namespace
}  // namespace quorvane
