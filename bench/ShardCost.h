// The cost of a sweep's item by distribution, parties and rounds: the shards' weights come from it.
#pragma once

namespace quorvane::bench {

void RegisterShardCostBenchmarks();

}  // namespace quorvane::bench
