// quorvane_bench: Google Benchmark's own main, except that the same program also serves as the
// child process of the peak memory, large electorate and threaded run measurements.
#include <benchmark/benchmark.h>

#include <string_view>

#include "LargeElectorates.h"
#include "PeakMemory.h"
#include "ShardCost.h"
#include "ThreadedRun.h"
#include "VoteModel.h"
#include "VoterScaling.h"
#include "WorkloadBench.h"

int main(int argc, char** argv) {
  using namespace quorvane::bench;
  if (argc >= 2 && std::string_view(argv[1]) == PeakMemoryChildFlag) return RunPeakMemoryChild(argc, argv);
  if (argc >= 2 && std::string_view(argv[1]) == LargeElectorateChildFlag) return RunLargeElectorateChild(argc, argv);
  if (argc >= 2 && std::string_view(argv[1]) == ThreadedRunChildFlag) return RunThreadedRunChild(argc, argv);
  RegisterWorkloadBenchmarks();
  RegisterVoterScalingBenchmarks();
  RegisterPeakMemoryBenchmarks();
  RegisterLargeElectorateBenchmarks();
  RegisterShardCostBenchmarks();
  RegisterThreadedRunBenchmarks();
  RegisterVoteModelBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
