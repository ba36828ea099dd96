// Registration of the standard workload's benchmarks (the plain transcription against the engine,
// and the engine's variants).
#pragma once

namespace quorvane::bench {

void RegisterWorkloadBenchmarks();

}  // namespace quorvane::bench
