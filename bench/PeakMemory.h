// The peak resident memory of runs, measured in a fresh process each time: the benchmark starts
// this same program again with the flag below and a case, the child makes its runs, reads its own
// peak resident set (VmHWM of /proc/self/status) and writes it to the parent through a pipe. The
// kernel's ru_maxrss of the child would not do: a child started by vfork and exec inherits the
// parent's peak from before the exec.
#pragma once

#include <string_view>

namespace quorvane::bench {

inline constexpr std::string_view PeakMemoryChildFlag = "--peak-memory-run";

// The child's side: argv holds the flag and the case; prints the peak in KiB. Returns the exit status.
int RunPeakMemoryChild(int argc, char** argv);

void RegisterPeakMemoryBenchmarks();

}  // namespace quorvane::bench
