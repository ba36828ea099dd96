// A file is usable when it is not a folder, does not exist (or --force is given) and its folder
// takes new files; the picture folder must be a folder that takes new files, or one that can be
// made, and must not hold this slice's pictures already unless --force is given.
#include "OutputChecks.h"

#include <filesystem>
#include <unistd.h>

namespace quorvane {

namespace {

namespace fs = std::filesystem;

bool Writable(const fs::path& Folder) { return ::access(Folder.empty() ? "." : Folder.c_str(), W_OK | X_OK) == 0; }

std::string CheckFile(const std::string& Flag, const std::string& Path, bool Force) {
  if (Path.empty()) return {};
  std::error_code Code;
  const fs::path File(Path);
  if (fs::is_directory(File, Code)) return Flag + ": '" + Path + "' is a folder; give a file name";
  if (fs::exists(File, Code) && !Force) return Flag + ": '" + Path + "' exists; add --force to overwrite it";
  const fs::path Folder = File.parent_path();
  if (!Folder.empty() && !fs::is_directory(Folder, Code)) return Flag + ": folder '" + Folder.string() + "' does not exist";
  if (!Writable(Folder)) return Flag + ": cannot write into the folder of '" + Path + "'";
  return {};
}

std::string CheckPictureFolder(const TBatchOptions& Options, const TSweep::TRange& Range) {
  if (Options.PngDir.empty()) return {};
  std::error_code Code;
  const fs::path Folder(Options.PngDir);
  if (fs::exists(Folder, Code)) {
    if (!fs::is_directory(Folder, Code)) return "--png-dir: '" + Options.PngDir + "' is not a folder";
    if (!Writable(Folder)) return "--png-dir: cannot write into '" + Options.PngDir + "'";
    if (!Options.Force) {
      const uint64_t Runs = static_cast<uint64_t>(Options.Runs);
      for (uint64_t Run = Range.First * Runs + 1; Run <= Range.Last * Runs; ++Run)
        for (const char* Kind : {"-map.png", "-chart.png"}) {
          const fs::path Picture = Folder / ("run-" + std::to_string(Run) + Kind);
          if (fs::exists(Picture, Code))
            return "--png-dir: '" + Picture.string() + "' exists; add --force to overwrite it";
        }
    }
    return {};
  }
  fs::path Parent = Folder.parent_path();
  while (!Parent.empty() && !fs::exists(Parent, Code)) Parent = Parent.parent_path();
  if (!Writable(Parent)) return "--png-dir: cannot make the folder '" + Options.PngDir + "'";
  return {};
}

}  // namespace

std::string CheckOutputs(const TBatchOptions& Options, const TSweep::TRange& Range) {
  const std::pair<const char*, const std::string*> Files[] = {{"--csv", &Options.CsvPath},
                                                              {"--summary", &Options.SummaryPath},
                                                              {"--map-png", &Options.MapPng},
                                                              {"--chart-png", &Options.ChartPng}};
  // The pictures of the last run keep their older rule: they replace an existing file, and a
  // file that cannot be written is reported after the runs, with status 1.
  for (const auto& [Flag, Path] : {Files[0], Files[1]})
    if (std::string Error = CheckFile(Flag, *Path, Options.Force); !Error.empty()) return Error;
  for (std::size_t a = 0; a < std::size(Files); ++a)
    for (std::size_t b = a + 1; b < std::size(Files); ++b)
      if (!Files[a].second->empty() && *Files[a].second == *Files[b].second)
        return std::string(Files[b].first) + ": '" + *Files[b].second + "' is already the file of " + Files[a].first;
  if (std::string Error = CheckPictureFolder(Options, Range); !Error.empty()) return Error;
  if (!Options.PngDir.empty()) {
    std::error_code Code;
    fs::create_directories(Options.PngDir, Code);
    if (Code) return "--png-dir: cannot make the folder '" + Options.PngDir + "': " + Code.message();
  }
  return {};
}

}  // namespace quorvane
