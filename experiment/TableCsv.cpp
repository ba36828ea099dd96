// Each field is written straight into the text from a small stack buffer, so a row costs no
// allocation beyond the text's own growth; the settings that open the rows of one run are written
// once for the run.
#include "TableCsv.h"

#include <array>
#include <charconv>

namespace quorvane {

namespace {

void AppendWhole(std::string& Text, int64_t Value) {
  std::array<char, 24> Digits{};
  const auto Result = std::to_chars(Digits.data(), Digits.data() + Digits.size(), Value);
  Text.append(Digits.data(), Result.ptr);
}

void AppendReal(std::string& Text, double Value) {
  std::array<char, 32> Digits{};
  const auto Result = std::to_chars(Digits.data(), Digits.data() + Digits.size(), Value);
  Text.append(Digits.data(), Result.ptr);
}

template <typename TRow>
std::string HeaderOf(const TTableColumns<TRow>& Columns) {
  std::string Text;
  for (const TTableColumn<TRow>& Column : Columns) {
    if (!Text.empty()) Text.push_back(',');
    Text += Column.Name;
  }
  return Text + "\n";
}

// Columns [Begin, End) of Row, each after a comma but the table's first.
template <typename TRow>
void AppendFields(std::string& Text, const TTableColumns<TRow>& Columns, const TRow& Row, std::size_t Begin,
                  std::size_t End) {
  for (std::size_t c = Begin; c < End; ++c) {
    const TTableColumn<TRow>& Column = Columns[c];
    if (c > 0) Text.push_back(',');
    switch (Column.Type) {
      case TColumnType::Whole:
        AppendWhole(Text, Column.Whole(Row));
        break;
      case TColumnType::Real:
        if (const std::optional<double> Value = Column.Real(Row)) AppendReal(Text, *Value);
        break;
      case TColumnType::Word:
        Text += Column.Word(Row);
        break;
      case TColumnType::Truth:
        Text += Column.Truth(Row) ? "TRUE" : "FALSE";
        break;
    }
  }
}

// The settings block that opens a row is written once per run and copied for its other rows.
template <typename TRow>
void AppendRows(std::string& Text, const TTableColumns<TRow>& Columns, const std::vector<TRow>& Rows) {
  std::size_t Leading = 0;
  while (Leading < Columns.size() && Columns[Leading].OfSettings) ++Leading;
  std::string Prefix;
  const TRow* PrefixRow = nullptr;
  for (const TRow& Row : Rows) {
    if (PrefixRow == nullptr || !(Row.Settings == PrefixRow->Settings)) {
      Prefix.clear();
      AppendFields(Prefix, Columns, Row, 0, Leading);
      PrefixRow = &Row;
    }
    Text += Prefix;
    AppendFields(Text, Columns, Row, Leading, Columns.size());
    Text.push_back('\n');
  }
}

}  // namespace

std::string NumberText(double Value) {
  std::string Text;
  AppendReal(Text, Value);
  return Text;
}

const std::string& CsvHeader() {
  static const std::string Header = HeaderOf(RoundColumns());
  return Header;
}

const std::string& SummaryHeader() {
  static const std::string Header = HeaderOf(RunSummaryColumns());
  return Header;
}

const std::string& PartySummaryHeader() {
  static const std::string Header = HeaderOf(PartySummaryColumns());
  return Header;
}

void AppendCsv(std::string& Text, const std::vector<TRoundRow>& Rows) { AppendRows(Text, RoundColumns(), Rows); }

void AppendCsv(std::string& Text, const std::vector<TRunSummaryRow>& Rows) {
  AppendRows(Text, RunSummaryColumns(), Rows);
}

void AppendCsv(std::string& Text, const std::vector<TPartySummaryRow>& Rows) {
  AppendRows(Text, PartySummaryColumns(), Rows);
}

}  // namespace quorvane
