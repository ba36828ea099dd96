// The median of a set of timings: the middle one, or the mean of the two middle ones. Timings on a
// machine shared with other work have long upper tails, which the median ignores.
#pragma once

#include <algorithm>
#include <vector>

namespace quorvane::bench {

inline double Median(std::vector<double> Values) {
  if (Values.empty()) return 0.0;
  std::sort(Values.begin(), Values.end());
  const std::size_t Middle = Values.size() / 2;
  return Values.size() % 2 == 1 ? Values[Middle] : (Values[Middle - 1] + Values[Middle]) / 2.0;
}

}  // namespace quorvane::bench
