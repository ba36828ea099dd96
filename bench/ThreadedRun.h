// One large run on several threads: the wall time it saves and the CPU it costs (a child process per
// measurement, as the large-electorate cases), and the voter count from which sharing a question
// pays (in this process, one question at a time).
#pragma once

#include <string_view>

namespace quorvane::bench {

inline constexpr std::string_view ThreadedRunChildFlag = "--threaded-run";

// The child's side: argv holds the flag, the voters, the threads and, optionally, the one core to run
// on; makes one population of 10 parties and one run of 50 rounds and prints the wall seconds the
// two took. Returns the exit status.
int RunThreadedRunChild(int argc, char** argv);

void RegisterThreadedRunBenchmarks();

}  // namespace quorvane::bench
