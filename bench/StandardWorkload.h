// The standard workload by which the engine's speed is judged: 10 parties and 200 rounds, each of
// the three distributions under each popularity rule, with seeds 1, 2 and 3 (eighteen runs). A case
// is run by resetting a model to its population and making one run; only the run is timed, and its
// log and final parties are kept so that every measurement can also check the results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Model.h"
#include "model/Simulation.h"
#include "reference/PlainModel.h"

namespace quorvane::bench {

struct TWorkloadCase {
  int Distribution = 0;  // index of "Dstribution"
  int Rule = 0;          // index of "Popularity"
  uint32_t Seed = 1;
};

inline constexpr int WorkloadPartiesIndex = 3;  // 10 parties
inline constexpr int WorkloadRoundsIndex = 3;   // 200 rounds
inline constexpr int WorkloadRounds = 200;

std::vector<TWorkloadCase> StandardWorkload();

std::string CaseName(const TWorkloadCase& Case);

struct TRunOutcome {
  double Seconds = 0.0;
  std::vector<std::string> Log;
  std::vector<uint64_t> Parties;  // every field of every party, Doubles as their bits
};

// Resets Model to the case's population and makes one run through the engine.
TRunOutcome RunThroughEngine(TSimulation& Simulation, const TWorkloadCase& Case);

// Resets Model to the case's population by the transcription's own set-up and makes one run through
// the plain transcription.
TRunOutcome RunThroughPlain(reference::TModel& Model, const TWorkloadCase& Case);

}  // namespace quorvane::bench
