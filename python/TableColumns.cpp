// One pass over the text, field by field; a column's type is settled by its first non-empty field
// and widened from whole numbers to doubles when a later field needs it (exact below 2^53, which
// every whole number of the runner's tables is).
#include "TableColumns.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <sys/mman.h>

namespace quorvane {

namespace {

constexpr double Missing = std::numeric_limits<double>::quiet_NaN();

bool ReadWhole(std::string_view Field, int64_t& Value) {
  const auto Result = std::from_chars(Field.data(), Field.data() + Field.size(), Value);
  return Result.ec == std::errc() && Result.ptr == Field.data() + Field.size();
}

bool ReadReal(std::string_view Field, double& Value) {
  const auto Result = std::from_chars(Field.data(), Field.data() + Field.size(), Value);
  return Result.ec == std::errc() && Result.ptr == Field.data() + Field.size();
}

// A large column is reserved before any row is written into it: its memory is then asked for in
// huge pages where the system allows, one page fault per 2 MiB instead of per 4 KiB (a sweep's
// rows run to hundreds of megabytes, and faults are most of what holding them costs).
template <typename T>
void ReserveColumn(std::vector<T>& Values, std::size_t Rows) {
  Values.reserve(Rows);
  constexpr uintptr_t Huge = uintptr_t{2} << 20;
  const auto Begin = reinterpret_cast<uintptr_t>(Values.data());
  const uintptr_t End = Begin + Values.capacity() * sizeof(T);
  const uintptr_t First = (Begin + Huge - 1) & ~(Huge - 1);
  if (Values.empty() && End > First + Huge)
    ::madvise(reinterpret_cast<void*>(First), (End - First) & ~(Huge - 1), MADV_HUGEPAGE);
}

void ToReals(TTableColumn& Column) {
  ReserveColumn(Column.Reals, std::max(Column.Reals.capacity(), Column.Wholes.capacity()));
  for (const int64_t Value : Column.Wholes) Column.Reals.push_back(static_cast<double>(Value));
  Column.Wholes = {};
  Column.Kind = TTableColumn::TKind::Real;
}

}  // namespace

TTableColumns::TTableColumns(std::string_view Header) {
  if (!Header.empty() && Header.back() == '\n') Header.remove_suffix(1);
  std::size_t Start = 0;
  while (true) {
    const std::size_t Comma = Header.find(',', Start);
    TTableColumn Column;
    Column.Name = std::string(Header.substr(Start, Comma == std::string_view::npos ? std::string_view::npos : Comma - Start));
    Columns_.push_back(std::move(Column));
    if (Comma == std::string_view::npos) break;
    Start = Comma + 1;
  }
}

void TTableColumns::AddField(TTableColumn& Column, std::string_view Field) {
  using TKind = TTableColumn::TKind;
  if (Column.Kind == TKind::Unknown && Column.Reals.empty()) ReserveColumn(Column.Reals, ReservedRows);
  if (Column.Kind == TKind::Unknown && !Field.empty()) {
    int64_t Whole = 0;
    double Real = 0.0;
    if (ReadWhole(Field, Whole)) {
      Column.Kind = TKind::Whole;
      if (!Column.Reals.empty()) {
        ToReals(Column);  // earlier rows were empty: NaN needs doubles
      } else {
        Column.Reals = {};
        ReserveColumn(Column.Wholes, ReservedRows);
      }
    } else if (ReadReal(Field, Real)) {
      Column.Kind = TKind::Real;
    } else if (Column.Reals.empty()) {
      Column.Kind = TKind::Word;
      Column.Reals = {};
      ReserveColumn(Column.Codes, ReservedRows);
    } else {
      throw TTableError("column " + Column.Name + " has empty fields and words");
    }
  }
  switch (Column.Kind) {
    case TKind::Unknown:
      Column.Reals.push_back(Missing);
      return;
    case TKind::Whole: {
      int64_t Value = 0;
      if (!Field.empty() && ReadWhole(Field, Value)) {
        Column.Wholes.push_back(Value);
        return;
      }
      ToReals(Column);
      [[fallthrough]];
    }
    case TKind::Real: {
      double Value = Missing;
      if (!Field.empty() && !ReadReal(Field, Value))
        throw TTableError("column " + Column.Name + ": '" + std::string(Field) + "' is not a number");
      Column.Reals.push_back(Value);
      return;
    }
    case TKind::Word: {
      auto Found = Column.WordCodes.find(Field);
      if (Found == Column.WordCodes.end()) {
        Found = Column.WordCodes.emplace(std::string(Field), static_cast<int32_t>(Column.Words.size())).first;
        Column.Words.emplace_back(Field);
      }
      Column.Codes.push_back(Found->second);
      return;
    }
  }
}

void TTableColumns::Append(std::string_view Text) {
  std::size_t Start = 0;
  while (Start < Text.size()) {
    std::size_t End = Text.find('\n', Start);
    if (End == std::string_view::npos) End = Text.size();
    std::string_view Line = Text.substr(Start, End - Start);
    std::size_t Column = 0;
    std::size_t FieldStart = 0;
    while (true) {
      if (Column == Columns_.size()) throw TTableError("a row has more fields than the header");
      const std::size_t Comma = Line.find(',', FieldStart);
      const std::size_t FieldEnd = Comma == std::string_view::npos ? Line.size() : Comma;
      AddField(Columns_[Column++], Line.substr(FieldStart, FieldEnd - FieldStart));
      if (Comma == std::string_view::npos) break;
      FieldStart = Comma + 1;
    }
    if (Column != Columns_.size()) throw TTableError("a row has fewer fields than the header");
    ++RowCount;
    Start = End + 1;
  }
}

}  // namespace quorvane
