// The runner's tables (its --csv and --summary text) turned into typed columns for data frames.
// The package does not write a second formatter for the same columns: it takes the very text the
// runner's recorder makes and reads it back, so a frame holds what the runner's file holds, value
// for value. Numbers are written as the shortest text that reads back as the same double, so
// reading them with from_chars gives the exact values; types follow what a CSV reader infers:
// whole numbers stay 64-bit integers until a value with a fraction or an empty field turns the
// column into doubles (empty is NaN), and a column of words keeps each word once with a code per row.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

class TTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TTableColumn {
  enum class TKind { Unknown, Whole, Real, Word } Kind = TKind::Unknown;
  std::string Name;
  std::vector<int64_t> Wholes;  // Kind Whole
  std::vector<double> Reals;    // Kind Real; also the column while it is Unknown (all empty so far)
  std::vector<int32_t> Codes;   // Kind Word: index into Words
  std::vector<std::string> Words;
  std::map<std::string, int32_t, std::less<>> WordCodes;
};

class TTableColumns {
 public:
  // Header: the table's first line, with or without its line feed.
  explicit TTableColumns(std::string_view Header);

  // Appends the rows of Text: whole lines as the recorder writes them. Throws TTableError on a
  // row with the wrong number of fields or a column that mixes numbers and words.
  void Append(std::string_view Text);

  // Makes room for Rows rows in all, so that columns do not grow (and move) row by row.
  void Reserve(std::size_t Rows) { ReservedRows = Rows; }

  std::size_t Rows() const { return RowCount; }
  std::vector<TTableColumn>& Columns() { return Columns_; }

 private:
  void AddField(TTableColumn& Column, std::string_view Field);

  std::vector<TTableColumn> Columns_;
  std::size_t RowCount = 0;
  std::size_t ReservedRows = 0;
};

}  // namespace quorvane
