// The package reads its settings the way the runner reads its flags: each keyword is handed to the
// runner's own option parser as the flag of the same name, so a value is accepted or refused by
// one rule, with one message, whichever front end it came through.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "runner/CommandLine.h"

namespace quorvane {

class TOptionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Arguments: flags and their values, as on the runner's command line. Throws TOptionError with the
// runner's one-line message, without the program's name in front.
TBatchOptions ReadRunnerOptions(const std::vector<std::string>& Arguments);

}  // namespace quorvane
