// The calling thread's CPU time, for the benchmarks that measure a worker's cost while other work
// shares the machine: another process's work does not count toward it.
#pragma once

#include <ctime>

namespace quorvane::bench {

inline double ThreadSeconds() {
  timespec Now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

}  // namespace quorvane::bench
