// Runs quorvane-batch as a user would, in a folder of its own, and collects its exit status and
// both output streams.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "../output/ScratchFolder.h"

namespace quorvane::testing {

struct TOutcome {
  int Status = -1;
  std::string Out, Err;
};

// Runs a shell command line in Folder; $BATCH in it stands for the runner's path.
inline TOutcome RunInFolder(const std::filesystem::path& Folder, const std::string& CommandLine) {
  const std::filesystem::path Out = Folder.parent_path() / (Folder.filename().string() + ".out");
  const std::filesystem::path Err = Folder.parent_path() / (Folder.filename().string() + ".err");
  const std::string Command = "cd '" + Folder.string() + "' && BATCH='" + QUORVANE_BATCH + "' && ( " + CommandLine +
                              " ) >'" + Out.string() + "' 2>'" + Err.string() + "' </dev/null";
  const int Raw = std::system(Command.c_str());
  TOutcome Outcome;
  Outcome.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
  Outcome.Out = ReadAll(Out);
  Outcome.Err = ReadAll(Err);
  std::filesystem::remove(Out);
  std::filesystem::remove(Err);
  return Outcome;
}

// Everything written to Stream so far (a temporary file standing in for a log or a terminal).
inline std::string StreamContents(std::FILE* Stream) {
  std::fflush(Stream);
  std::rewind(Stream);
  std::string Text;
  for (int Character; (Character = std::fgetc(Stream)) != EOF;) Text.push_back(static_cast<char>(Character));
  return Text;
}

// The runner with Arguments, in Folder.
inline TOutcome RunBatch(const std::filesystem::path& Folder, const std::string& Arguments) {
  return RunInFolder(Folder, "\"$BATCH\" " + Arguments);
}

}  // namespace quorvane::testing
