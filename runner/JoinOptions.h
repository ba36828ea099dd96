// The command line of `quorvane-batch join OUT PART... [--force]`, a CLI11 subcommand of its own
// so that the sweep's flags never mix with it: the runner's main hands every command line that
// starts with "join" here. Bad input gives one line and status 2, as for the sweep's flags.
#pragma once

#include <string>
#include <vector>

#include "ShardJoin.h"

namespace quorvane {

struct TJoinParse {
  enum class TKind { Run, Help, Error } Kind = TKind::Run;
  TJoinRequest Request;  // without the command line, which the caller has
  std::string Message;   // the help text, or the one-line error
};

// Arguments: the command line after the program's name, "join" first.
TJoinParse ParseJoinOptions(const std::vector<std::string>& Arguments);

// Whether a command line (after the program's name) asks for the join.
inline bool AsksForJoin(const std::vector<std::string>& Arguments) {
  return !Arguments.empty() && Arguments.front() == "join";
}

}  // namespace quorvane
