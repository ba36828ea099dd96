// What a program or a manifest says about the build it came from: the project's version, from
// the project() call, and the commit of the source tree when it was built. The commit is read at
// every build, not when the build was configured, so a binary never names a commit it was not
// built from.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// "0.2.0".
std::string_view ProgramVersion();
// The full commit hash, with "-dirty" when tracked files differed from it, or "unknown" when the
// sources were not a git checkout.
std::string_view BuildCommit();
// What quorvane-batch --version prints (and the Python package's version_text()): the program,
// the commit, and the instruction set its engine chose.
std::string VersionText(std::string_view InstructionSet);

}  // namespace quorvane
