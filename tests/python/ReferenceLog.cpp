// The plain transcription's log of one population and its runs, printed for the package's tests:
// the package is compared with the runner elsewhere, which shares its code; this program shares
// none, so a fault in the code both front ends share shows here.
//
//   quorvane_reference_log SEED DISTRIBUTION VOTERS PARTIES ROUNDS POPULARITY RUNS
//   (DISTRIBUTION 0 unimodal, 1 bimodal, 2 flat; POPULARITY 0 constant, 1 votes)
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "reference/PlainModel.h"
#include "reference/PlainRun.h"
#include "reference/PlainSetup.h"

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: %s SEED DISTRIBUTION VOTERS PARTIES ROUNDS POPULARITY RUNS\n", argv[0]);
    return 2;
  }
  const auto Number = [&](int k) { return std::strtoll(argv[k], nullptr, 10); };
  auto Model = std::make_unique<quorvane::reference::TModel>();
  quorvane::reference::StartupValues(Model->State, Model->Stream, static_cast<int>(Number(2)),
                                     static_cast<int32_t>(Number(3)), static_cast<int>(Number(4)), nullptr, nullptr,
                                     static_cast<uint32_t>(Number(1)));
  for (long long k = 1; k <= Number(7); ++k) {
    std::vector<std::string> Log;
    quorvane::reference::Run(Model->State, Model->Stream, static_cast<int>(Number(5)), static_cast<int>(Number(6)), Log,
                             [](int) {});
    for (const std::string& Line : Log) std::printf("%s\n", Line.c_str());
  }
  return 0;
}
