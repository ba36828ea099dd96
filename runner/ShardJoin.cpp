// Everything that can be told from the manifests is checked before the output is even prepared,
// so a missing or foreign shard leaves nothing behind; what only the bytes can tell (a part
// truncated or changed after it was written) is found while streaming, and the temporary output
// is then abandoned. A manifest is a claim and the data the evidence: each part's run range is cut
// again from the sweep's settings and must be the one its manifest gives, its rows' run numbers
// must lie in that range, in order and without a gap, and a summary has one row per run. Comparing the manifests field by field, with a short list of the fields that
// may differ between shards, keeps any field a later version adds to the sweep under the check.
#include "ShardJoin.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "ManifestSweep.h"
#include "output/BuildInfo.h"
#include "output/FileDescriptor.h"
#include "output/Manifest.h"
#include "output/OutputSet.h"
#include "output/OutputTarget.h"
#include "output/Sha256.h"

namespace quorvane {

namespace {

using TJson = nlohmann::ordered_json;

const std::string Prefix = "quorvane-batch join: ";

// The manifest's fields that describe one shard's process rather than the sweep.
const char* const PerShardFields[] = {"command_line", "shard", "started", "ended", "host", "threads", "set", "file"};

struct TPart {
  std::string Path;
  TJson Manifest;
  uint64_t Index = 0, Count = 0;
  uint64_t FirstRun = 0, Runs = 0;  // the runs the sweep's cut gives this shard, from FirstRun
};

std::string Refuse(const std::string& Path, const std::string& Why) { return Quoted(Path) + ": " + Why; }

// The part's manifest, read and checked for the fields join relies on; empty, or the problem.
std::string ReadPart(const std::string& Path, TPart& Part) {
  Part.Path = Path;
  const std::string ManifestPath = Path + ManifestSuffix;
  std::ifstream In(ManifestPath, std::ios::binary);
  if (!In) return Refuse(Path, "its manifest " + Quoted(ManifestPath) + " cannot be read: " + std::strerror(errno));
  Part.Manifest = TJson::parse(In, nullptr, false);
  const TJson& M = Part.Manifest;
  if (M.is_discarded() || !M.is_object() || M.value("format", TJson()) != "quorvane-batch manifest")
    return Refuse(Path, "its manifest " + Quoted(ManifestPath) + " is not a quorvane-batch manifest");
  if (M.value("format_version", TJson()) != ManifestFormatVersion)
    return Refuse(Path, "its manifest has format_version " + M.value("format_version", TJson()).dump() +
                            "; this program reads version " + std::to_string(ManifestFormatVersion));
  if (M.contains("joined")) return Refuse(Path, "it is itself a joined file; join the shards' own files");
  if (!M.contains("file") || !M["file"].is_object())
    return Refuse(Path, "its manifest describes no file (a picture folder's manifest?)");
  const TJson& File = M["file"];
  if (!File.contains("data_rows") || !File["data_rows"].is_number_unsigned() || !File.contains("sha256") ||
      !File["sha256"].is_string())
    return Refuse(Path, "its manifest gives no rows and SHA-256 of a table");
  if (File.contains("flag") && !File["flag"].is_string()) return Refuse(Path, "its manifest's file.flag is not a name");
  const TJson Shard = M.value("shard", TJson());
  if (!Shard.is_object() || !Shard.value("index", TJson()).is_number_unsigned() ||
      !Shard.value("count", TJson()).is_number_unsigned() || !Shard.value("runs", TJson()).is_number_unsigned())
    return Refuse(Path, "its manifest gives no shard");
  Part.Index = Shard["index"].get<uint64_t>();
  Part.Count = Shard["count"].get<uint64_t>();
  if (Part.Index < 1 || Part.Index > Part.Count) return Refuse(Path, "its manifest gives a shard out of range");
  return {};
}

// A manifest as far as the sweep goes: an electorate file counts by its SHA-256, not by the path
// each shard was given it under.
TJson SweepOf(TJson Manifest) {
  if (Manifest.contains("sweep") && Manifest["sweep"].is_object() && Manifest["sweep"].contains("electorate") &&
      Manifest["sweep"]["electorate"].is_object())
    Manifest["sweep"]["electorate"].erase("path");
  return Manifest;
}

// Empty when Part comes from the same sweep as First and holds the same kind of output.
std::string SameSweep(const TPart& First, const TPart& Part) {
  const TJson A = SweepOf(First.Manifest);
  const TJson B = SweepOf(Part.Manifest);
  const std::string Other = " than " + Quoted(First.Path);
  if (A["file"].value("flag", "") != B["file"].value("flag", ""))
    return Refuse(Part.Path, "it is another kind of output (" + B["file"].value("flag", "?") + ")" + Other + " (" +
                                 A["file"].value("flag", "?") + ")");
  if (A["shard"]["count"] != B["shard"]["count"])
    return Refuse(Part.Path, "it is shard " + std::to_string(Part.Index) + " of " + std::to_string(Part.Count) +
                                 ", from a sweep cut into another number of shards" + Other);
  std::vector<std::string> Keys;
  for (const auto& [Key, Value] : A.items()) Keys.push_back(Key);
  for (const auto& [Key, Value] : B.items())
    if (!A.contains(Key)) Keys.push_back(Key);
  for (const std::string& Key : Keys) {
    if (std::find(std::begin(PerShardFields), std::end(PerShardFields), Key) != std::end(PerShardFields)) continue;
    TJson Mine = A.value(Key, TJson()), Theirs = B.value(Key, TJson());
    if (Mine == Theirs) continue;
    std::string Field = Key;
    if (Mine.is_object() && Theirs.is_object()) {
      std::string Inner;
      for (const auto& [Name, Value] : Mine.items())
        if (Theirs.value(Name, TJson()) != Value) {
          Inner = Name;
          break;
        }
      if (Inner.empty())
        for (const auto& [Name, Value] : Theirs.items())
          if (!Mine.contains(Name)) {
            Inner = Name;
            break;
          }
      Field += "." + Inner;
      Mine = TJson(Mine.value(Inner, TJson()));
      Theirs = TJson(Theirs.value(Inner, TJson()));
    }
    return Refuse(Part.Path, "it is from another sweep" + Other + ": its " + Field + " differs (" + Theirs.dump() +
                                 " against " + Mine.dump() + ")");
  }
  return {};
}

// Empty when the parts are shards 1 .. N, each once; they are then in shard order.
std::string CheckCoverage(std::vector<TPart>& Parts) {
  std::stable_sort(Parts.begin(), Parts.end(), [](const TPart& A, const TPart& B) { return A.Index < B.Index; });
  for (std::size_t i = 1; i < Parts.size(); ++i)
    if (Parts[i].Index == Parts[i - 1].Index)
      return "shard " + std::to_string(Parts[i].Index) + " of " + std::to_string(Parts[i].Count) + " is given twice: " +
             Quoted(Parts[i - 1].Path) + " and " + Quoted(Parts[i].Path);
  const uint64_t Count = Parts.front().Count;
  const uint64_t Absent = Count - Parts.size();  // the indices are distinct and within 1 .. Count
  if (Absent == 0) return {};
  // The first few missing shards, named; the loops stop after them however large N is.
  std::string Missing;
  uint64_t Named = 0, Next = 1;
  const auto Name = [&](uint64_t Until) {
    for (; Next < Until && Named < 10; ++Next, ++Named) Missing += (Missing.empty() ? "" : ", ") + std::to_string(Next);
  };
  for (const TPart& Part : Parts) {
    Name(Part.Index);
    Next = Part.Index + 1;
  }
  if (Count < UINT64_MAX) Name(Count + 1);
  return (Absent == 1 ? "shard " + Missing + " of " + std::to_string(Count) + " is missing"
                      : std::to_string(Absent) + " of the " + std::to_string(Count) + " shards are missing: " + Missing +
                            (Absent > 10 ? ", ..." : "")) +
         "; every shard's file is needed, an empty shard's too";
}

// Empty when each part's manifest gives the runs that the sweep's own cut gives its shard (the
// cut is made again from the settings, never taken from the manifest); then each part knows them.
std::string CheckCuts(std::vector<TPart>& Parts, std::optional<TManifestSweep>& Sweep) {
  std::string Problem;
  Sweep = SweepOfManifest(Parts.front().Manifest["sweep"], Problem);
  if (!Sweep) return Refuse(Parts.front().Path, Problem);
  const TSweep Items(Sweep->Axes);
  for (TPart& Part : Parts) {
    const TSweep::TRange Range = Items.Shard(Part.Index, Part.Count);
    Part.FirstRun = Range.First * Sweep->Runs + 1;
    Part.Runs = (Range.Last - Range.First) * Sweep->Runs;
    const TJson& Shard = Part.Manifest["shard"];
    const TJson First = Part.Runs > 0 ? TJson(Part.FirstRun) : TJson(nullptr);
    const TJson Last = Part.Runs > 0 ? TJson(Part.FirstRun + Part.Runs - 1) : TJson(nullptr);
    if (Shard.value("runs", TJson()) != Part.Runs || Shard.value("first_run", TJson()) != First ||
        Shard.value("last_run", TJson()) != Last)
      return Refuse(Part.Path, "its manifest gives shard " + std::to_string(Part.Index) + " of " +
                                   std::to_string(Part.Count) + " the runs " + Shard.value("first_run", TJson()).dump() +
                                   " to " + Shard.value("last_run", TJson()).dump() + " (" +
                                   Shard.value("runs", TJson()).dump() + "), but the sweep's settings cut it as " +
                                   First.dump() + " to " + Last.dump() + " (" + std::to_string(Part.Runs) + ")");
    const TJson& File = Part.Manifest["file"];
    if (File.value("flag", "") == "--summary" && File["data_rows"].get<uint64_t>() != Part.Runs)
      return Refuse(Part.Path, "its manifest gives " + File["data_rows"].dump() + " summary rows for " +
                                   std::to_string(Part.Runs) + " runs; a summary has one row per run");
  }
  return {};
}

// The run and seed of a part's rows, read as they stream past: the first two fields of every line
// after the header. The runs must start at the part's first run, end at its last, and go up by at
// most one from a row to the next (a summary's by exactly one); each row's seed must be the seed the
// sweep gives its run, so a part of another sweep is found even where the cuts agree.
class TRunColumns {
 public:
  TRunColumns(const TPart& Part, const TSweep& Sweep, uint64_t RunsPerItem, bool OneRowPerRun)
      : Part(Part), Sweep(Sweep), RunsPerItem(RunsPerItem), OneRowPerRun(OneRowPerRun) {}

  void Feed(std::string_view Rows) {
    for (const char c : Rows) {
      if (!Problem.empty()) return;
      if (c == '\n') {
        if (Column < 2) TakeRow();
        Column = 0;
      } else if (c == ',') {
        if (++Column == 2) TakeRow();
      } else if (Column < 2 && Fields[Column].size() < 21) {
        Fields[Column].push_back(c);
      }
    }
  }

  // Empty when the runs were those of the part.
  std::string Finish() {
    if (Problem.empty() && Part.Runs > 0 && (!Any || Previous != Part.FirstRun + Part.Runs - 1))
      Problem = "its rows end at run " + (Any ? std::to_string(Previous) : std::string("(none)")) +
                ", but its shard's runs end at " + std::to_string(Part.FirstRun + Part.Runs - 1);
    if (Problem.empty() && Part.Runs == 0 && Any) Problem = "it has rows, but its shard has no runs";
    return Problem;
  }

 private:
  static bool Number(const std::string& Text, uint64_t& Value) {
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return Error == std::errc() && End == Text.data() + Text.size();
  }

  void TakeRow() {
    uint64_t Run = 0, Seed = 0;
    if (!Number(Fields[0], Run) || !Number(Fields[1], Seed))
      Problem = "a row's run and seed " + Quoted(Fields[0] + "," + Fields[1]) + " are not numbers";
    else if (!Any && Run != Part.FirstRun)
      Problem = "its rows start at run " + std::to_string(Run) + ", but its shard's runs start at " +
                std::to_string(Part.FirstRun);
    else if (Any && (Run < Previous || Run > Previous + 1 || (OneRowPerRun && Run != Previous + 1)))
      Problem = "its rows go from run " + std::to_string(Previous) + " to run " + std::to_string(Run) +
                "; the runs must follow one another in order";
    else if (Run > Part.FirstRun + Part.Runs - 1)
      Problem = "its rows go beyond its shard's last run, " + std::to_string(Part.FirstRun + Part.Runs - 1);
    if (Problem.empty() && (!Any || Run != Previous)) RunSeed = Sweep.At((Run - 1) / RunsPerItem).Seed;
    if (Problem.empty() && Seed != RunSeed)
      Problem = "its run " + std::to_string(Run) + " has seed " + std::to_string(Seed) + ", but the sweep gives it seed " +
                std::to_string(RunSeed) + ": its rows are another sweep's";
    Previous = Run;
    Any = true;
    Fields[0].clear();
    Fields[1].clear();
  }

  const TPart& Part;
  const TSweep& Sweep;
  uint64_t RunsPerItem;
  bool OneRowPerRun;
  int Column = 0;  // the field being read of the current line
  bool Any = false;
  std::string Fields[2];
  uint64_t Previous = 0, RunSeed = 0;
  std::string Problem;
};

struct TFileId {
  dev_t Device = 0;
  ino_t Inode = 0;
};

bool Identify(const std::string& Path, TFileId& Id) {
  struct stat Status {};
  if (::stat(Path.c_str(), &Status) != 0) return false;
  Id = {Status.st_dev, Status.st_ino};
  return true;
}

// Empty unless Out, or its manifest, is one of the parts or their manifests.
std::string OutputAmongParts(const std::string& Out, const std::vector<TPart>& Parts) {
  for (const std::string& Mine : {Out, Out + ManifestSuffix}) {
    TFileId Target;
    if (!Identify(Mine, Target)) continue;
    for (const TPart& Part : Parts)
      for (const std::string& Theirs : {Part.Path, Part.Path + ManifestSuffix}) {
        TFileId Id;
        if (Identify(Theirs, Id) && Id.Device == Target.Device && Id.Inode == Target.Inode)
          return Quoted(Mine) + " is " + Quoted(Theirs) + ", one of the parts; give the joined file a new name";
      }
  }
  return {};
}

// Copies Part's rows (its header only when Header is empty, where it is then kept) to Out, and
// checks the bytes read against the manifest. Status 0, or 2 (the part) or 1 (the output) with Line.
int CopyPart(const TPart& Part, const TManifestSweep& Sweep, std::string& Header, TOutputStream& Out,
             const std::string& OutPath, std::string& Line) {
  const TFileDescriptor Fd(::open(Part.Path.c_str(), O_RDONLY | O_CLOEXEC));
  if (Fd.Get() < 0) {
    Line = Refuse(Part.Path, std::string("cannot be read: ") + std::strerror(errno));
    return 2;
  }
  const bool First = Header.empty();
  std::string Seen;  // this part's header, while it is read
  bool InHeader = true;
  TSha256 Hash;
  const TSweep Items(Sweep.Axes);
  TRunColumns Runs(Part, Items, Sweep.Runs, Part.Manifest["file"].value("flag", "") == "--summary");
  uint64_t Lines = 0;
  std::string Buffer(std::size_t{1} << 20, '\0');
  while (true) {
    const ssize_t Got = ::read(Fd.Get(), Buffer.data(), Buffer.size());
    if (Got < 0 && errno == EINTR) continue;
    if (Got < 0) {
      Line = Refuse(Part.Path, std::string("cannot be read: ") + std::strerror(errno));
      return 2;
    }
    if (Got == 0) break;
    std::string_view Piece(Buffer.data(), static_cast<std::size_t>(Got));
    Hash.Update(Piece);
    Lines += static_cast<uint64_t>(std::count(Piece.begin(), Piece.end(), '\n'));
    if (InHeader) {
      const std::size_t End = Piece.find('\n');
      Seen.append(Piece.substr(0, End == std::string_view::npos ? Piece.size() : End + 1));
      if (Seen.size() > (std::size_t{1} << 16)) {
        Line = Refuse(Part.Path, "it has no header line");
        return 2;
      }
      if (End == std::string_view::npos) continue;
      InHeader = false;
      Piece.remove_prefix(End + 1);
      if (First) {
        Header = Seen;
        if (!Out.Write(Header)) break;
      } else if (Seen != Header) {
        Line = Refuse(Part.Path, "its header is not the other parts' header");
        return 2;
      }
    }
    Runs.Feed(Piece);
    if (!Piece.empty() && !Out.Write(Piece)) break;
  }
  if (Out.Failed()) {
    Line = Prefix + "cannot write " + Quoted(OutPath) + ": " + std::strerror(Out.Error()) + "; nothing was written";
    return 1;
  }
  const TJson& File = Part.Manifest["file"];
  const std::string Digest = Hash.HexDigest();
  const uint64_t Rows = Lines > 0 ? Lines - 1 : 0;
  if (InHeader || Digest != File["sha256"].get<std::string>() || Rows != File["data_rows"].get<uint64_t>()) {
    Line = Refuse(Part.Path, "it does not match its manifest (" + std::to_string(Rows) + " rows, SHA-256 " +
                                 Digest.substr(0, 12) + "...; the manifest gives " +
                                 std::to_string(File["data_rows"].get<uint64_t>()) + " rows, SHA-256 " +
                                 File["sha256"].get<std::string>().substr(0, 12) +
                                 "...): truncated or changed since it was written");
    return 2;
  }
  if (std::string Problem = Runs.Finish(); !Problem.empty()) {
    Line = Refuse(Part.Path, Problem);
    return 2;
  }
  return 0;
}

// The joined file's manifest: the parts' program and sweep, the join's own process, and the parts.
std::string JoinedManifest(const std::vector<TPart>& Parts, const TJoinRequest& Request, const TManifestRun& Run,
                           const TManifestSet& Set, const TManifestFile& File) {
  const TJson& First = Parts.front().Manifest;
  TJson Json;
  uint64_t Runs = 0;
  TJson Sources = TJson::array();
  for (const TPart& Part : Parts) {
    const TJson& M = Part.Manifest;
    Runs += M["shard"].value("runs", uint64_t{0});
    Sources.push_back({{"shard", Part.Index},
                       {"path", Part.Path},
                       {"command_line", M.value("command_line", TJson())},
                       {"host", M.value("host", TJson())},
                       {"threads", M.value("threads", TJson())},
                       {"started", M.value("started", TJson())},
                       {"ended", M.value("ended", TJson())},
                       {"runs", M["shard"].value("runs", TJson())},
                       {"data_rows", M["file"]["data_rows"]},
                       {"sha256", M["file"]["sha256"]}});
  }
  for (const auto& [Key, Value] : First.items()) {
    if (Key == "command_line") Json[Key] = Request.CommandLine;
    else if (Key == "shard") {
      Json[Key] = {{"index", 1}, {"count", 1}, {"runs", Runs}};
      Json[Key]["first_run"] = Runs > 0 ? TJson(1) : TJson(nullptr);
      Json[Key]["last_run"] = Runs > 0 ? TJson(Runs) : TJson(nullptr);
    } else if (Key == "started") Json[Key] = IsoUtc(Run.Started);
    else if (Key == "ended") Json[Key] = IsoUtc(Run.Ended);
    else if (Key == "host") Json[Key] = Run.Host;
    else if (Key == "threads") continue;
    else if (Key == "set") {
      TJson Outputs = TJson::array();
      for (const TManifestSet::TOutput& Output : Set.Outputs)
        Outputs.push_back({{"flag", First["file"].value("flag", Output.Flag)}, {"path", Output.Path}});
      Json[Key] = {{"id", Set.Id}, {"outputs", Outputs}};
    } else if (Key == "file") {
      continue;
    } else Json[Key] = Value;
  }
  Json["joined"] = {{"program", {{"name", "quorvane-batch"}, {"version", ProgramVersion()}, {"commit", BuildCommit()}}},
                    {"parts", Sources}};
  TJson Entry = {{"name", File.Name}};
  if (First["file"].contains("flag")) Entry["flag"] = First["file"]["flag"];
  Entry["data_rows"] = File.DataRows.value_or(0);
  Entry["sha256"] = File.Sha256;
  Json["file"] = Entry;
  return Json.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n";
}

}  // namespace

TJoinResult JoinShards(const TJoinRequest& Request) {
  TJoinResult Result;
  const auto Fail = [&](int Status, std::string Line) {
    Result.Status = Status;
    Result.Lines.push_back(std::move(Line));
    return Result;
  };
  std::vector<TPart> Parts(Request.Parts.size());
  for (std::size_t i = 0; i < Parts.size(); ++i)
    if (std::string Problem = ReadPart(Request.Parts[i], Parts[i]); !Problem.empty()) return Fail(2, Prefix + Problem);
  for (const TPart& Part : Parts)
    if (std::string Problem = SameSweep(Parts.front(), Part); !Problem.empty()) return Fail(2, Prefix + Problem);
  if (std::string Problem = CheckCoverage(Parts); !Problem.empty()) return Fail(2, Prefix + Problem);
  std::optional<TManifestSweep> Sweep;
  if (std::string Problem = CheckCuts(Parts, Sweep); !Problem.empty()) return Fail(2, Prefix + Problem);
  if (Request.OutPath != "-")
    if (std::string Problem = OutputAmongParts(Request.OutPath, Parts); !Problem.empty()) return Fail(2, Prefix + Problem);

  TOutputSet Outputs({.Force = Request.Force});
  const TOutputSet::TId Out = Outputs.Add({"quorvane-batch join", Request.OutPath});
  if (std::string Problem = Outputs.Prepare(); !Problem.empty()) return Fail(2, Problem);

  TManifestRun Run;
  Run.CommandLine = Request.CommandLine;
  Run.Host = HostName();
  Run.Started = std::chrono::system_clock::now();
  std::string Header;
  for (const TPart& Part : Parts) {
    std::string Line;
    if (const int Status = CopyPart(Part, *Sweep, Header, Outputs.Stream(Out), Request.OutPath, Line); Status != 0) {
      Outputs.Abandon();
      return Fail(Status, Status == 2 ? Prefix + Line + "; nothing was written" : Line);
    }
  }
  Run.Ended = std::chrono::system_clock::now();
  Run.DescribeFile = [&](const TManifestSet& Set, const TManifestFile& File) {
    return JoinedManifest(Parts, Request, Run, Set, File);
  };
  const TCommitReport Report = Outputs.Commit(Run);
  if (!Report.Committed()) {
    Result.Status = 1;
    for (const std::string& Line : Report.Lines) Result.Lines.push_back(Line);
  }
  return Result;
}

}  // namespace quorvane
