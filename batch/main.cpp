// quorvane-batch: one population, then K runs back to back on it, printing exactly the lines the
// window's log would receive.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BatchDisplay.h"
#include "BatchOptions.h"
#include "model/Model.h"
#include "model/PopulationSetup.h"
#include "model/SimulationRun.h"

int main(int argc, char** argv) {
  using namespace quorvane;
  const std::vector<std::string> Arguments(argv + 1, argv + argc);
  const TParseResult Parsed = ParseBatchOptions(Arguments);
  if (Parsed.Kind == TParseResult::TKind::Help) {
    std::fputs(Parsed.Message.c_str(), stdout);
    return 0;
  }
  if (Parsed.Kind == TParseResult::TKind::Error) {
    std::fprintf(stderr, "%s\n", Parsed.Message.c_str());
    return 2;
  }
  const TBatchOptions& Options = Parsed.Options;

  auto Model = std::make_unique<TModel>();
  StartupValues(Model->State, Model->Random, Options.DistributionIndex, Options.PartiesIndex, Options.Seed);
  TBatchDisplay Display(Options, stdout);
  for (int Run = 1; Run <= Options.Runs; ++Run) RunSimulation(*Model, Display);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
