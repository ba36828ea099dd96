// A table's columns are declared once, as data: each column's name, its type and how to read it
// from a row. Every writer of the runner's tables (the CSV text, the package's numpy columns)
// walks the same list, so a column cannot be written one way and read another, and a column's
// type is fixed here rather than guessed from the values of a particular sweep.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {

enum class TColumnType {
  Whole,  // a count or a cell coordinate, present in every row
  Real,   // a double, or nothing (a mean without voters, a party the run did not have)
  Word,   // a setting named rather than counted
  Truth,  // yes or no, present in every row: "TRUE" or "FALSE" in the CSV, which R reads as logical and pandas as bool
};

template <typename TRow>
struct TTableColumn {
  std::string Name;
  TColumnType Type = TColumnType::Whole;
  // The reader for Type; the others are empty.
  std::function<int64_t(const TRow&)> Whole;
  std::function<std::optional<double>(const TRow&)> Real;
  std::function<const std::string&(const TRow&)> Word;
  std::function<bool(const TRow&)> Truth;
  // Reads nothing but the row's settings block, the same for every row of a run, so a writer may
  // reuse the column's text from the row before.
  bool OfSettings = false;
};

template <typename TRow>
using TTableColumns = std::vector<TTableColumn<TRow>>;

template <typename TRow>
TTableColumn<TRow> WholeColumn(std::string Name, std::function<int64_t(const TRow&)> Read) {
  return {std::move(Name), TColumnType::Whole, std::move(Read), {}, {}, {}};
}

template <typename TRow>
TTableColumn<TRow> RealColumn(std::string Name, std::function<std::optional<double>(const TRow&)> Read) {
  return {std::move(Name), TColumnType::Real, {}, std::move(Read), {}, {}};
}

template <typename TRow>
TTableColumn<TRow> WordColumn(std::string Name, std::function<const std::string&(const TRow&)> Read) {
  return {std::move(Name), TColumnType::Word, {}, {}, std::move(Read), {}};
}

template <typename TRow>
TTableColumn<TRow> TruthColumn(std::string Name, std::function<bool(const TRow&)> Read) {
  return {std::move(Name), TColumnType::Truth, {}, {}, {}, std::move(Read)};
}

}  // namespace quorvane
