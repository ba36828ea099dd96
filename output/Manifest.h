// The manifest written beside every output file (F.manifest.json) and into every picture folder:
// where the data came from and how to check it. It names the program and the commit it was built
// from, the whole command line, what was asked for (as the caller describes it) and the slice of it this process did, when and where it
// ran, and the file's rows and SHA-256. All manifests of one run share a set id and list the set,
// so a reader can tell whether a whole set was committed. The layout is in docs/manifest.md.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorvane {

constexpr int ManifestFormatVersion = 1;
constexpr const char* ManifestSuffix = ".manifest.json";

struct TManifestSet;
struct TManifestFile;

// What every manifest of one run holds.
struct TManifestRun {
  std::string Program = "quorvane-batch";  // the program that wrote the files
  std::vector<std::string> CommandLine;    // argv, program name first (or the call that asked)
  // What was asked for, as the caller describes it (the runner: every setting of its settings table,
  // in the table's order). The file layer writes it as given and knows nothing of its fields.
  nlohmann::ordered_json Sweep = nlohmann::ordered_json::object();
  uint64_t ShardIndex = 1, ShardCount = 1;
  uint64_t FirstRun = 1, RunCount = 0;  // the run numbers this process covered
  std::chrono::system_clock::time_point Started, Ended;
  std::string Host;
  int Threads = 1;
  // Set when a file's manifest is made otherwise than by FileManifest (the join's, which carries
  // the parts' description over).
  std::function<std::string(const TManifestSet&, const TManifestFile&)> DescribeFile;
};

// The outputs of one run, listed in each of its manifests.
struct TManifestSet {
  std::string Id;  // 32 hex digits, the same in every manifest of the set
  struct TOutput {
    std::string Flag, Path;  // the path as given, "-" for standard output
  };
  std::vector<TOutput> Outputs;
};

struct TManifestFile {
  std::string Name;                // the file's name, without its folder
  std::string Flag;                // the output it is: "--csv", "--summary", ...
  std::optional<uint64_t> DataRows;  // rows of a table, header excluded
  std::string Sha256;
};

struct TManifestPictures {
  std::string Folder;  // the folder's name as given
  uint64_t Count = 0;
  std::string Sha256;  // see PictureListDigest
};

std::string FileManifest(const TManifestRun& Run, const TManifestSet& Set, const TManifestFile& File);
std::string PicturesManifest(const TManifestRun& Run, const TManifestSet& Set, const TManifestPictures& Pictures);

// One SHA-256 over a folder's pictures: the SHA-256 of the lines "<sha256>  <name>\n" sorted by
// name, byte by byte, which is what `LC_ALL=C sha256sum <names> | sort -k 2 | sha256sum` gives.
std::string PictureListDigest(std::vector<std::pair<std::string, std::string>> NamesAndDigests);

// The picture folder's manifest: "manifest.json", or "manifest-K-of-N.json" for shard K of N > 1,
// because the shards of one sweep may share a folder.
std::string PicturesManifestName(uint64_t ShardIndex, uint64_t ShardCount);

// "2024-05-01T12:00:00Z".
std::string IsoUtc(std::chrono::system_clock::time_point Time);
std::string HostName();
// 32 random hex digits.
std::string NewSetId();

}  // namespace quorvane
