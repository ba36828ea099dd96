// The commit comes from a header that BuildCommit.cmake rewrites only when its text changes, so
// this file, and what links it, is rebuilt only after a commit or an edit of the tree.
#include "BuildInfo.h"

#include "BuildCommit.h"

namespace quorvane {

std::string_view ProgramVersion() { return QUORVANE_VERSION; }

std::string_view BuildCommit() { return QUORVANE_BUILD_COMMIT; }

std::string VersionText(std::string_view InstructionSet) {
  return "quorvane-batch " + std::string(ProgramVersion()) + "\ncommit: " + std::string(BuildCommit()) +
         "\ninstruction set: " + std::string(InstructionSet) + "\n";
}

}  // namespace quorvane
