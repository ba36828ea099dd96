// quorvane-batch: one population, then K runs back to back on it, printing exactly the lines the
// window's log would receive, and on request writing the map and the chart as the window would
// show them after the last run.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BatchDisplay.h"
#include "BatchPictures.h"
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
  std::unique_ptr<TBatchPictures> Pictures;
  if (!Options.MapPng.empty() || !Options.ChartPng.empty()) Pictures = std::make_unique<TBatchPictures>(Model->State);

  StartupValues(Model->State, Model->Random, Options.DistributionIndex, Options.PartiesIndex, Options.Seed);
  if (Pictures) Pictures->PaintReset();
  TBatchDisplay Display(Options, stdout, Pictures ? &Pictures->Painter() : nullptr);
  for (int Run = 1; Run <= Options.Runs; ++Run) RunSimulation(*Model, Display);
  bool Written = true;
  if (Pictures) {
    for (const std::string& Error : Pictures->Save(Options.MapPng, Options.ChartPng)) {
      std::fprintf(stderr, "quorvane-batch: %s\n", Error.c_str());
      Written = false;
    }
  }
  return std::fflush(stdout) == 0 && Written ? 0 : 1;
}
