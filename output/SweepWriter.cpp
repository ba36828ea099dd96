// Only one thread writes at a time (the sweep hands over the rows in order), so nothing here is
// shared between threads; the workers never touch a stream or a file. Rows the workers did not
// already turn into text (TSweepPlan::RowsAsText) become text here, one table at a time, in a
// buffer that keeps its memory from one item to the next.
#include "SweepWriter.h"

#include <cstring>

#include "experiment/TableCsv.h"
#include "model/QuotedText.h"

namespace quorvane {

TSweepWriter::TSweepWriter(std::FILE* Log, TTableSink Csv, TTableSink Summary, TTableSink PartySummary,
                           std::function<void()> BeforeLog)
    : Log(Log), Csv(std::move(Csv)), Summary(std::move(Summary)), PartySummary(std::move(PartySummary)),
      BeforeLog(std::move(BeforeLog)) {}

bool TSweepWriter::WriteTable(TTableSink& Sink, const std::string& Text, std::string& Error) {
  if (Sink.Stream == nullptr || Text.empty() || Sink.Stream->Write(Text)) return true;
  Error = Sink.Flag + ": cannot write " + (Sink.Path == "-" ? std::string("to standard output") : Quoted(Sink.Path)) +
          ": " + std::strerror(Sink.Stream->Error());
  return false;
}

template <typename TRow>
bool TSweepWriter::WriteRows(TTableSink& Sink, const std::vector<TRow>& Rows, std::string& Error) {
  if (Sink.Stream == nullptr || Rows.empty()) return true;
  Text.clear();
  AppendCsv(Text, Rows);
  return WriteTable(Sink, Text, Error);
}

bool TSweepWriter::Open(std::string& Error) {
  return WriteTable(Csv, CsvHeader(), Error) && WriteTable(Summary, SummaryHeader(), Error) &&
         WriteTable(PartySummary, PartySummaryHeader(), Error);
}

bool TSweepWriter::Write(const TItemOutput& Output, std::string& Error) {
  if (Log != nullptr && !Output.Log.empty()) {
    if (BeforeLog) BeforeLog();
    if (std::fwrite(Output.Log.data(), 1, Output.Log.size(), Log) != Output.Log.size() || std::fflush(Log) != 0) {
      Error = std::string("cannot write the log to standard output: ") + std::strerror(errno);
      return false;
    }
  }
  return WriteTable(Csv, Output.Csv, Error) && WriteRows(Csv, Output.Rows.Rounds, Error) &&
         WriteTable(Summary, Output.Summary, Error) && WriteRows(Summary, Output.Rows.Summaries, Error) &&
         WriteTable(PartySummary, Output.PartySummary, Error) && WriteRows(PartySummary, Output.Rows.PartyRows, Error);
}

}  // namespace quorvane
