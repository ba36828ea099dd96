// The electorate reader on good files of every allowed shape and on a table of faults, each of which
// must name its line and, where one is at fault, its column.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/ElectorateFile.h"

namespace quorvane {
namespace {

struct TGood {
  const char* Name;
  std::string Text;
  std::vector<int32_t> XY;
};

TEST(ElectorateFile, ReadsEveryAllowedShape) {
  const std::vector<TGood> Cases = {
      {"header only", "x,y", {}},
      {"header and newline", "x,y\n", {}},
      {"two rows", "x,y\n1,2\n-3,400\n", {1, 2, -3, 400}},
      {"no final newline", "x,y\n1,2\n5,6", {1, 2, 5, 6}},
      {"CRLF", "x,y\r\n7,8\r\n-20000,20000\r\n", {7, 8, -20000, 20000}},
      {"byte order mark", "\xEF\xBB\xBFx,y\n0,-0\n", {0, 0}},
      {"leading zeros", "x,y\n007,-0012\n", {7, -12}},
      {"shared pixel", "x,y\n9,9\n9,9\n", {9, 9, 9, 9}},
  };
  for (const TGood& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TElectorate Electorate = ParseElectorate(Case.Text);
    EXPECT_EQ(Electorate.XY, Case.XY);
    EXPECT_EQ(Electorate.Count(), static_cast<int32_t>(Case.XY.size() / 2));
  }
}

struct TBad {
  const char* Name;
  std::string Text;
  std::string Message;
};

std::string MessageOf(const std::string& Text) {
  try {
    ParseElectorate(Text);
  } catch (const TElectorateError& Fault) {
    return Fault.what();
  }
  return "(accepted)";
}

TEST(ElectorateFile, EveryFaultNamesItsLineAndColumn) {
  const std::vector<TBad> Cases = {
      {"empty", "", "the file is empty"},
      {"only a byte order mark", "\xEF\xBB\xBF", "the file is empty"},
      {"other header", "X,Y\n1,2\n", "line 1: the header must be exactly \"x,y\""},
      {"header with spaces", "x, y\n", "line 1: the header must be exactly \"x,y\""},
      {"blank header", "\n1,2\n", "line 1: the header must be exactly \"x,y\""},
      {"not an integer in x", "x,y\n1,2\n1.5,2\n", "line 3, column x: \"1.5\" is not an integer"},
      {"not an integer in y", "x,y\n1,a\n", "line 2, column y: \"a\" is not an integer"},
      {"plus sign", "x,y\n+1,2\n", "line 2, column x: \"+1\" is not an integer"},
      {"lone minus", "x,y\n-,2\n", "line 2, column x: \"-\" is not an integer"},
      {"space", "x,y\n1, 2\n", "line 2, column y: \" 2\" is not an integer"},
      {"too large", "x,y\n20001,0\n", "line 2, column x: 20001 is outside -20000 .. 20000"},
      {"too small", "x,y\n0,-20001\n", "line 2, column y: -20001 is outside -20000 .. 20000"},
      {"huge", "x,y\n0,99999999999999999999999\n",
       "line 2, column y: 99999999999999999999999 is outside -20000 .. 20000"},
      {"short row", "x,y\n1,2\n3\n", "line 3, column y: missing value (a row holds x,y)"},
      {"empty y", "x,y\n3,\n", "line 2, column y: missing value"},
      {"empty x", "x,y\n,3\n", "line 2, column x: missing value"},
      {"long row", "x,y\n1,2,3\n", "line 2: more than two values (a row holds x,y)"},
      {"blank line", "x,y\n1,2\n\n3,4\n", "line 3: blank line"},
      {"blank line at the end", "x,y\n1,2\n\n", "line 3: blank line"},
      {"blank CRLF line", "x,y\r\n\r\n", "line 2: blank line"},
  };
  for (const TBad& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(MessageOf(Case.Text), Case.Message);
  }
}

TEST(ElectorateFile, AtMostAMillionVoters) {
  std::string Text = "x,y\n";
  Text.reserve(4 + 4 * (MostElectorateVoters + 1));
  for (int i = 0; i < MostElectorateVoters; ++i) Text += "1,2\n";
  EXPECT_EQ(ParseElectorate(Text).Count(), MostElectorateVoters);
  Text += "1,2\n";
  EXPECT_EQ(MessageOf(Text), "line 1000002: more than 1000000 voters");
}

// The reader's message for the file at Path, or "(accepted)".
std::string MessageOfFile(const std::string& Path) {
  try {
    ReadElectorateFile(Path);
  } catch (const TElectorateError& Fault) {
    return Fault.what();
  }
  return "(accepted)";
}

TEST(ElectorateFile, FileFaultsNameThePath) {
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() /
                                       ("quorvane-electorate-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::create_directories(Folder);
  const std::string Missing = (Folder / "missing.csv").string();
  const std::string Good = (Folder / "good.csv").string();
  const std::string Bad = (Folder / "bad.csv").string();
  std::ofstream(Good) << "x,y\n4,5\n";
  std::ofstream(Bad) << "x,y\n4\n";
  EXPECT_EQ(MessageOfFile(Missing), "'" + Missing + "': cannot be opened (No such file or directory)");
  EXPECT_EQ(MessageOfFile(Folder.string()), "'" + Folder.string() + "': is a folder, not a file");
  EXPECT_EQ(MessageOfFile(Bad), "'" + Bad + "': line 2, column y: missing value (a row holds x,y)");
  EXPECT_EQ(ReadElectorateFile(Good).XY, (std::vector<int32_t>{4, 5}));
  std::filesystem::remove_all(Folder);
}

// A file is read and parsed piece by piece: a large one gives what the whole text gives, and what
// could never end (a device, a file of zeros, a FIFO nobody writes to) is refused at once.
TEST(ElectorateFile, ReadsAsItGoesAndRefusesWhatCannotEnd) {
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() /
                                       ("quorvane-electorate-stream-" + std::to_string(static_cast<long>(::getpid())));
  std::filesystem::create_directories(Folder);
  // Rows across many of the reader's pieces, with CR line ends and leading zeros.
  std::string Text = "\xEF\xBB\xBFx,y\r\n";
  for (int i = 0; i < 30000; ++i)
    Text += std::to_string(i % 401 - 200) + "," + (i % 7 == 0 ? "000" : "") + std::to_string(i % 397) + "\r\n";
  const std::string Large = (Folder / "large.csv").string();
  std::ofstream(Large, std::ios::binary) << Text;
  std::string Content;
  const TElectorate Read = ReadElectorateFile(Large, &Content);
  EXPECT_EQ(Read.XY, ParseElectorate(Text).XY);
  EXPECT_EQ(Read.Count(), 30000);
  EXPECT_EQ(Content, Text);

  // A sparse file of 2 GiB of zeros: its first line is no header, found in its first piece.
  const std::string Sparse = (Folder / "sparse.csv").string();
  { std::ofstream(Sparse) << ""; }
  std::filesystem::resize_file(Sparse, std::uintmax_t{2} << 30);
  // A row longer than any row can be is refused before the rest of it is read.
  const std::string LongRow = (Folder / "long-row.csv").string();
  std::ofstream(LongRow) << "x,y\n" << std::string(100, '0') << "1,2\n";
  const std::string Fifo = (Folder / "fifo").string();
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
  const struct {
    std::string Path;
    std::string Message;
  } Cases[] = {
      {"/dev/zero", "'/dev/zero': is a device, not a file; give a file or a pipe"},
      {"/dev/urandom", "'/dev/urandom': is a device, not a file; give a file or a pipe"},
      {Sparse, "'" + Sparse + "': line 1: the header must be exactly \"x,y\""},
      {LongRow, "'" + LongRow + "': line 2: longer than 64 bytes (a row holds x,y)"},
      {Fifo, "'" + Fifo + "': is a pipe nobody wrote to within 500 ms"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Path);
    const auto Started = std::chrono::steady_clock::now();
    EXPECT_EQ(MessageOfFile(Case.Path), Case.Message);
    // A guard against a hang, not a measure of speed: each is refused after a piece or the FIFO's wait.
    EXPECT_LT(std::chrono::steady_clock::now() - Started, std::chrono::seconds(5));
  }
  std::filesystem::remove_all(Folder);
}

}  // namespace
}  // namespace quorvane
