// The CSV writer of the runner's tables: a header line of the columns' names, then a line per
// row, fields in the columns' order. Doubles are the shortest text that reads back as the same
// double (std::to_chars), with "." as separator whatever the locale, so a file read with
// round-trip precision gives back the run's values exactly; whole numbers are plain decimals, and
// a missing number is an empty field. Words never hold a comma or a quote, so nothing is quoted.
#pragma once

#include <string>
#include <vector>

#include "PartySummaryRow.h"
#include "RoundRow.h"
#include "RunSummaryRow.h"
#include "TableColumn.h"

namespace quorvane {

// Shortest text that reads back as the same Double, with "." as separator.
std::string NumberText(double Value);

// The header lines, line feed included.
const std::string& CsvHeader();
const std::string& SummaryHeader();
const std::string& PartySummaryHeader();

// Appends a line per row to Text.
void AppendCsv(std::string& Text, const std::vector<TRoundRow>& Rows);
void AppendCsv(std::string& Text, const std::vector<TRunSummaryRow>& Rows);
void AppendCsv(std::string& Text, const std::vector<TPartySummaryRow>& Rows);

}  // namespace quorvane
