// The cost of large electorates as a sweep's worker pays it: a process that makes 20 runs of 10,000
// voters, 2 runs of 100,000 or one run of 1,000,000 (10 parties, 50 rounds, a population per run),
// measured from outside as its user and system CPU time and its peak memory. The system time is part
// of the figure on purpose: faulting fresh memory in is the cost these cases watch.
#pragma once

#include <string_view>

namespace quorvane::bench {

inline constexpr std::string_view LargeElectorateChildFlag = "--large-electorate-run";

// The child's side: argv holds the flag, the voters, the runs, the cache budget in MiB, 1 or 0 for
// pruning and 1 or 0 for keeping exact columns of any length; prints its peak resident set in KiB.
// Returns the exit status.
int RunLargeElectorateChild(int argc, char** argv);

void RegisterLargeElectorateBenchmarks();

}  // namespace quorvane::bench
