// The tables carry the runner's flags in the output set (and so in their manifests), so that
// `quorvane-batch join` treats the package's shards exactly as the runner's; the output layer's
// messages, written for the command line, are put in the package's words on the way out.
#include "SweepFiles.h"

#include <array>
#include <chrono>
#include <utility>

#include "experiment/SlicePlan.h"
#include "output/Sha256.h"
#include "output/OutputSet.h"
#include "output/SweepManifest.h"
#include "output/SweepWriter.h"

namespace quorvane {

namespace {

struct TTableFile {
  const char* Flag;  // the runner's
  const char* Name;  // the package's
};
constexpr std::array<TTableFile, 3> TableFiles{{{"--csv", "rows"}, {"--summary", "summary"},
                                                {"--party-summary", "party_summary"}}};

std::string FileName(const TTableFile& Table, const TExperimentSettings& Settings) {
  if (Settings.ShardCount == 1) return std::string(Table.Name) + ".csv";
  return std::string(Table.Name).append("-").append(std::to_string(Settings.ShardIndex)).append("-of-")
      .append(std::to_string(Settings.ShardCount)).append(".csv");
}

void ReplaceAll(std::string& Text, const std::string& From, const std::string& To) {
  for (std::size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
    Text.replace(At, From.size(), To);
}

// "--summary: 'out/summary.csv' exists; add --force to replace it" as the package says it.
std::string InPackageWords(std::string Message) {
  ReplaceAll(Message, "--force", "force=True");
  ReplaceAll(Message, "--clean-stale", "clean_stale=True");
  ReplaceAll(Message, "--save-state:", "save_state:");
  for (const TTableFile& Table : TableFiles) ReplaceAll(Message, std::string(Table.Flag) + ":", std::string(Table.Name) + ":");
  return Message;
}

}  // namespace

TSweepEnd RunSweepFiles(TExperimentSettings Settings, const TSweepFilesRequest& Request, TSweepFiles& Files,
                        const TSweepHeartbeat& Heartbeat, std::string& Problem, std::string& Error) {
  Settings.TakeSeedFromClock();
  const TSweep Sweep(Settings.Axes);
  TSweepPlan Plan = SlicePlan(Sweep, Settings);
  Plan.StateDigest = [](std::string_view Bytes) { return Sha256Hex(Bytes); };
  Plan.Wants = {.Log = false, .Csv = Request.Wanted.Rows, .Summary = Request.Wanted.Summary,
                .PartySummary = Request.Wanted.PartySummary};
  Plan.RowsAsText = true;
  TManifestRun Run = SweepManifestRun(Settings, Plan, "quorvane", Request.Call);
  Files.RunCount = Run.RunCount;

  TOutputSet Outputs({.Force = Request.Force, .CleanStale = Request.CleanStale});
  const std::array<bool, 3> Wanted{Request.Wanted.Rows, Request.Wanted.Summary, Request.Wanted.PartySummary};
  std::array<std::string*, 3> Paths{&Files.Rows, &Files.Summary, &Files.PartySummary};
  std::array<TTableSink, 3> Sinks;
  std::array<TOutputSet::TId, 3> Ids{};
  for (std::size_t Table = 0; Table < TableFiles.size(); ++Table) {
    const std::string Path = Wanted[Table] ? Request.Folder + "/" + FileName(TableFiles[Table], Settings) : "";
    Ids[Table] = Outputs.Add({TableFiles[Table].Flag, Path});
    *Paths[Table] = Path;
  }
  // The population after the last run (save_state), a file written whole by path as the runner writes
  // it: under a hidden name, put in place with the tables and described by its own manifest. An
  // empty shard has no last run to save.
  const TOutputSet::TId State = Outputs.Add(
      {.Flag = "--save-state", .Path = Run.RunCount > 0 ? Settings.SaveStatePath : "", .Kind = TOutputKind::Picture});
  if (std::string Refused = Outputs.Prepare(); !Refused.empty()) {
    Problem = InPackageWords(std::move(Refused));
    return TSweepEnd::Failed;
  }
  for (const std::string& Note : Outputs.StaleNotes()) Files.StaleNotes.push_back(InPackageWords(Note));
  Plan.SaveStatePath = State == TOutputSet::None ? "" : Outputs.WritePath(State);
  for (std::size_t Table = 0; Table < TableFiles.size(); ++Table)
    if (Ids[Table] != TOutputSet::None) Sinks[Table] = {&Outputs.Stream(Ids[Table]), TableFiles[Table].Name, *Paths[Table]};
  TSweepWriter Writer(nullptr, Sinks[0], Sinks[1], Sinks[2]);

  Run.Started = std::chrono::system_clock::now();
  TSweepEnd End = Writer.Open(Error) ? RunWithHeartbeat(Plan, Heartbeat, [&Writer](const TItemOutput& Output, std::string& SinkError) {
    return Writer.Write(Output, SinkError);
  }, Error) : TSweepEnd::Failed;
  if (End != TSweepEnd::Done) {
    Outputs.Abandon();
    return End;
  }
  Run.Ended = std::chrono::system_clock::now();
  const TCommitReport Report = Outputs.Commit(Run);
  if (!Report.Committed()) {
    Error.clear();
    for (const std::string& Line : Report.Lines) Error += (Error.empty() ? "" : "; ") + InPackageWords(Line);
    return TSweepEnd::Failed;
  }
  return End;
}

}  // namespace quorvane
