// The sweeps that compare the vote models' and the rules' costs (VoteModelBench.cpp).
#pragma once

namespace quorvane::bench {

void RegisterVoteModelBenchmarks();

}  // namespace quorvane::bench
