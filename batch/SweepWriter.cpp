// Only the calling thread of the sweep writes, so nothing here is shared between threads; the
// workers hand over finished text and never touch a stream or a file.
#include "SweepWriter.h"

#include "RunRecorder.h"

namespace quorvane {

namespace {

// An empty path means the file was not asked for: it counts as success and the file stays
// unopened, which Write and Commit later recognise through IsOpen.
bool OpenWithHeader(TAtomicFile& File, const std::string& Path, const std::string& Header, std::string& Error) {
  if (Path.empty()) return true;
  return File.Open(Path, Error) && File.Write(Header);
}

}  // namespace

// Options is kept by reference, so the caller's object must outlive the writer.
TSweepWriter::TSweepWriter(const TBatchOptions& Options, std::FILE* Log, std::function<void(const std::string&)> Report,
                           std::FILE* Progress, uint64_t TotalRuns)
    : Options(Options), Log(Log), Report(std::move(Report)), ProgressBar(Progress, TotalRuns, Options.Quiet) {}

bool TSweepWriter::Open(std::string& Error) {
  return OpenWithHeader(Csv, Options.CsvPath, CsvHeader(), Error) &&
         OpenWithHeader(Summary, Options.SummaryPath, SummaryHeader(), Error);
}

bool TSweepWriter::Write(const TItemOutput& Output, std::string& Error) {
  // A short count from fwrite means failure. The stream may buffer, so some errors surface only at
  // main's closing fflush.
  if (!Output.Log.empty() && std::fwrite(Output.Log.data(), 1, Output.Log.size(), Log) != Output.Log.size()) {
    Error = "cannot write the log to standard output";
    return false;
  }
  if ((Csv.IsOpen() && !Csv.Write(Output.Csv)) || (Summary.IsOpen() && !Summary.Write(Output.Summary))) {
    Error = "cannot write the output files (is the disk full?)";
    return false;
  }
  // The bar's line is ended before each report so the message doesn't run into it; the sweep still
  // goes on.
  for (const std::string& PictureError : Output.PictureErrors) {
    ProgressBar.Finish();
    Report(PictureError);
    AllPicturesWritten = false;
  }
  // Counts runs, not items, to match TotalRuns: 3 items of 20 runs give 20, 40, 60.
  RunsDone += static_cast<uint64_t>(Options.Runs);
  ProgressBar.Update(RunsDone);
  return true;
}

// The CSV goes first; if its commit fails, the summary's is not attempted.
bool TSweepWriter::Commit(std::string& Error) {
  return (!Csv.IsOpen() || Csv.Commit(Error)) && (!Summary.IsOpen() || Summary.Commit(Error));
}

void TSweepWriter::Discard() {
  Csv.Discard();
  Summary.Discard();
}

}  // namespace quorvane
