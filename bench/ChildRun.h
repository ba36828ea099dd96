// A benchmark that must measure a fresh process (its peak memory, its system time) starts this same
// program again with a flag of its own and reads back what the child prints; the spawning, the pipe
// and the wait are here once for every such benchmark.
#pragma once

#include <sys/resource.h>

#include <string>
#include <vector>

namespace quorvane::bench {

struct TChildRun {
  bool Ran = false;    // started, and ended with status 0
  std::string Output;  // what it wrote to standard output
  rusage Usage{};      // its user and system time, as wait4 gives them
};

// Runs /proc/self/exe with Arguments (the program's name first) and waits for it.
TChildRun RunSelf(const std::vector<std::string>& Arguments);

}  // namespace quorvane::bench
