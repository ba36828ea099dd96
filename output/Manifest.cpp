// nlohmann's ordered_json keeps the fields in the order written here, which is the order a reader
// meets them in docs/manifest.md. File names and arguments are bytes, not always UTF-8: invalid
// sequences are written as U+FFFD rather than failing the run at its very end.
#include "Manifest.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <ctime>
#include <unistd.h>

#include "BuildInfo.h"
#include "RandomBytes.h"
#include "Sha256.h"

namespace quorvane {

namespace {

using TJson = nlohmann::ordered_json;

// The fields shared by file and picture manifests. Each caller adds its own "file" or "pictures"
// object afterwards, so that object comes last in the text.
TJson Common(const TManifestRun& Run, const TManifestSet& Set) {
  TJson Shard = {{"index", Run.ShardIndex}, {"count", Run.ShardCount}, {"runs", Run.RunCount}};
  // A shard may have no runs, and then both ends are null. With FirstRun 5 and RunCount 3 the last
  // run is 7; with RunCount 0 the sum would give 4, a run before the first.
  Shard["first_run"] = Run.RunCount > 0 ? TJson(Run.FirstRun) : TJson(nullptr);
  Shard["last_run"] = Run.RunCount > 0 ? TJson(Run.FirstRun + Run.RunCount - 1) : TJson(nullptr);
  // Made an array explicitly, so that a set without outputs is written as [] and not as null.
  TJson Outputs = TJson::array();
  for (const TManifestSet::TOutput& Output : Set.Outputs) Outputs.push_back({{"flag", Output.Flag}, {"path", Output.Path}});
  return {
      {"format", "quorvane-batch manifest"},
      {"format_version", ManifestFormatVersion},
      {"program", {{"name", Run.Program}, {"version", ProgramVersion()}, {"commit", BuildCommit()}}},
      {"command_line", Run.CommandLine},
      {"sweep", Run.Sweep},
      {"shard", Shard},
      {"started", IsoUtc(Run.Started)},
      {"ended", IsoUtc(Run.Ended)},
      {"host", Run.Host},
      {"threads", Run.Threads},
      {"set", {{"id", Set.Id}, {"outputs", Outputs}}},
  };
}

std::string Text(const TJson& Json) { return Json.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n"; }

}  // namespace

std::string FileManifest(const TManifestRun& Run, const TManifestSet& Set, const TManifestFile& File) {
  TJson Json = Common(Run, Set);
  TJson Entry = {{"name", File.Name}};
  // A flag or row count that is not known is left out rather than written as null, so a reader
  // must treat both fields as optional.
  if (!File.Flag.empty()) Entry["flag"] = File.Flag;
  if (File.DataRows) Entry["data_rows"] = *File.DataRows;
  Entry["sha256"] = File.Sha256;
  Json["file"] = Entry;
  return Text(Json);
}

std::string PicturesManifest(const TManifestRun& Run, const TManifestSet& Set, const TManifestPictures& Pictures) {
  TJson Json = Common(Run, Set);
  Json["pictures"] = {{"folder", Pictures.Folder}, {"count", Pictures.Count}, {"sha256", Pictures.Sha256}};
  return Text(Json);
}

std::string PictureListDigest(std::vector<std::pair<std::string, std::string>> NamesAndDigests) {
  // Pairs compare by name first, and the digest decides only between equal names. The list was
  // taken by value, so the caller's order is not disturbed.
  std::sort(NamesAndDigests.begin(), NamesAndDigests.end());
  TSha256 Hash;
  for (const auto& [Name, Digest] : NamesAndDigests) {
    Hash.Update(Digest);
    Hash.Update("  ");
    Hash.Update(Name);
    Hash.Update("\n");
  }
  return Hash.HexDigest();
}

std::string PicturesManifestName(uint64_t ShardIndex, uint64_t ShardCount) {
  // A count of 0 is treated like 1, as an unsharded run.
  if (ShardCount <= 1) return "manifest.json";
  return "manifest-" + std::to_string(ShardIndex) + "-of-" + std::to_string(ShardCount) + ".json";
}

std::string IsoUtc(std::chrono::system_clock::time_point Time) {
  const std::time_t Seconds = std::chrono::system_clock::to_time_t(Time);
  std::tm Utc {};
  ::gmtime_r(&Seconds, &Utc);
  char Text[32];
  std::strftime(Text, sizeof Text, "%Y-%m-%dT%H:%M:%SZ", &Utc);
  return Text;
}

std::string HostName() {
  // gethostname need not terminate a name it cuts short. The last byte is kept out of the size
  // passed and stays zero, so the text always ends.
  char Name[256] = {};
  if (::gethostname(Name, sizeof Name - 1) != 0) return "unknown";
  return Name;
}

std::string NewSetId() {
  uint8_t Random[16] = {};
  RandomBytes(Random, sizeof Random);
  return HexDigits(Random, sizeof Random);
}

}  // namespace quorvane
