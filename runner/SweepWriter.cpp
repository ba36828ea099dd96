// Only one thread writes at a time (the sweep hands over the text in order), so nothing here is
// shared between threads; the workers never touch a stream or a file.
#include "SweepWriter.h"

#include <cstring>

#include "experiment/RunRecorder.h"

namespace quorvane {

TSweepWriter::TSweepWriter(std::FILE* Log, TTableSink Csv, TTableSink Summary, TTableSink PartySummary,
                           TProgressBar* Progress)
    : Log(Log), Csv(std::move(Csv)), Summary(std::move(Summary)), PartySummary(std::move(PartySummary)),
      Progress(Progress) {}

bool TSweepWriter::WriteTable(TTableSink& Sink, const std::string& Text, std::string& Error) {
  if (Sink.Stream == nullptr || Text.empty() || Sink.Stream->Write(Text)) return true;
  Error = Sink.Flag + ": cannot write " + (Sink.Path == "-" ? std::string("to standard output") : "'" + Sink.Path + "'") +
          ": " + std::strerror(Sink.Stream->Error());
  return false;
}

bool TSweepWriter::Open(std::string& Error) {
  return WriteTable(Csv, CsvHeader(), Error) && WriteTable(Summary, SummaryHeader(), Error) &&
         WriteTable(PartySummary, PartySummaryHeader(), Error);
}

bool TSweepWriter::Write(const TItemOutput& Output, std::string& Error) {
  if (Log != nullptr && !Output.Log.empty()) {
    if (Progress) Progress->Clear();
    if (std::fwrite(Output.Log.data(), 1, Output.Log.size(), Log) != Output.Log.size() || std::fflush(Log) != 0) {
      Error = std::string("cannot write the log to standard output: ") + std::strerror(errno);
      return false;
    }
  }
  return WriteTable(Csv, Output.Csv, Error) && WriteTable(Summary, Output.Summary, Error) &&
         WriteTable(PartySummary, Output.PartySummary, Error);
}

}  // namespace quorvane
