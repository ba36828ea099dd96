// The package's writer of the runner's tables: typed rows into one array per column, walking the
// same column list as the CSV writer, so a frame holds what the runner's file holds, value for
// value. A column's type is the column list's, not a guess from the values: whole numbers are
// 64-bit integers, real numbers doubles (NaN where a number is missing), yes-or-no columns bools, and a column of words
// keeps each word once, in the order it first appears, with a code per row.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "experiment/TableColumn.h"

namespace quorvane {

// A bool in one byte, as numpy keeps its bool arrays (std::vector<bool> packs bits).
using bool_byte = uint8_t;

struct TColumnArray {
  std::string Name;
  TColumnType Type = TColumnType::Whole;
  std::vector<int64_t> Wholes;  // Type Whole
  std::vector<double> Reals;    // Type Real
  std::vector<int32_t> Codes;   // Type Word: index into Words
  std::vector<bool_byte> Truths;  // Type Truth: 0 or 1, as numpy's bool
  std::vector<std::string> Words;

  // Makes room for Rows values, asking for huge pages for a large column.
  void Reserve(std::size_t Rows);
  void AddWord(const std::string& Word);
};

template <typename TRow>
class TTableArrays {
 public:
  explicit TTableArrays(const TTableColumns<TRow>& Columns) : List(&Columns) {
    for (const TTableColumn<TRow>& Column : Columns) {
      Arrays_.emplace_back();
      Arrays_.back().Name = Column.Name;
      Arrays_.back().Type = Column.Type;
    }
  }

  // Makes room for Rows rows in all, so that the arrays do not grow (and move) row by row.
  void Reserve(std::size_t Rows) {
    for (TColumnArray& Array : Arrays_) Array.Reserve(Rows);
  }

  void Append(const std::vector<TRow>& Rows) {
    for (std::size_t c = 0; c < Arrays_.size(); ++c) {
      const TTableColumn<TRow>& Column = (*List)[c];
      TColumnArray& Array = Arrays_[c];
      switch (Column.Type) {
        case TColumnType::Whole:
          for (const TRow& Row : Rows) Array.Wholes.push_back(Column.Whole(Row));
          break;
        case TColumnType::Real:
          for (const TRow& Row : Rows) Array.Reals.push_back(Column.Real(Row).value_or(MissingReal));
          break;
        case TColumnType::Word:
          for (const TRow& Row : Rows) Array.AddWord(Column.Word(Row));
          break;
        case TColumnType::Truth:
          for (const TRow& Row : Rows) Array.Truths.push_back(Column.Truth(Row) ? 1 : 0);
          break;
      }
    }
    RowCount += Rows.size();
  }

  std::size_t Rows() const { return RowCount; }
  std::vector<TColumnArray>& Arrays() { return Arrays_; }

 private:
  static constexpr double MissingReal = std::numeric_limits<double>::quiet_NaN();

  const TTableColumns<TRow>* List;
  std::vector<TColumnArray> Arrays_;
  std::size_t RowCount = 0;
};

}  // namespace quorvane
