// The end of a sweep's pipeline to files, the runner's and the Python package's: each item's
// output, in sweep order, put where it was sent. The log lines go to their stream (the runner's
// standard output), the rows as CSV text (TableCsv.h) to the streams of the output set (a temporary
// file each, or standard output). The writer owns no file: the output set (OutputSet.h) makes,
// commits or abandons them, so every output follows one rule, whichever front end asked for it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "output/OutputStream.h"
#include "experiment/SweepRunner.h"

namespace quorvane {

// Where one table goes: its stream, and how messages name it.
struct TTableSink {
  TOutputStream* Stream = nullptr;  // null: the table is not asked for
  std::string Flag, Path;
};

class TSweepWriter {
 public:
  // Log: where the log lines go, null for none. BeforeLog, when given, is called before log text is
  // written (the runner clears its progress bar from the terminal there).
  TSweepWriter(std::FILE* Log, TTableSink Csv, TTableSink Summary, TTableSink PartySummary,
               std::function<void()> BeforeLog = {});

  // Writes the tables' headers; false, with Error, when one cannot take them.
  bool Open(std::string& Error);
  // One item's output, or a piece of it. False, with Error, when the log or a table cannot take
  // it: the sweep stops.
  bool Write(const TItemOutput& Output, std::string& Error);

 private:
  bool WriteTable(TTableSink& Sink, const std::string& Text, std::string& Error);
  template <typename TRow>
  bool WriteRows(TTableSink& Sink, const std::vector<TRow>& Rows, std::string& Error);

  std::FILE* Log;
  TTableSink Csv, Summary, PartySummary;
  std::function<void()> BeforeLog;
  std::string Text;  // the rows being written, kept to reuse its memory
};

}  // namespace quorvane
