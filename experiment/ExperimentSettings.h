// Everything an experiment is asked to do, as typed values: the sweep's axes, the settings that
// hold for the whole sweep, and how the sweep is run (runs per item, threads, cache, shard). Every
// front end fills this one struct (the runner from its flags, the Python package from its
// keywords, both through the settings table, SettingsTable.h) and every consumer reads it: the
// sweep, its runner, the manifests. Item by item it gives the population and run settings the
// engine takes, so no front end maps a sweep item to a population of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "LongRunOutcomes.h"
#include "Sweep.h"
#include "model/CellPosition.h"
#include "model/ElectorateFile.h"
#include "model/ModelSettings.h"
#include "model/UtilityCache.h"

namespace quorvane {

constexpr int MaxThreads = 256;
constexpr uint64_t MaxRuns = 1000000;            // runs on each population
constexpr uint64_t MaxSweepRuns = 1000000000;    // items x runs
constexpr uint64_t MaxCacheMegabytes = 1048576;  // 1 TiB

struct TSavedPopulation;

struct TExperimentSettings {
  TSweepAxes Axes = DefaultAxes();
  // Set when the seeds were not given and one was taken from the clock (TakeSeedFromClock).
  bool SeedFromClock = false;
  // The voters of an electorate file as read, the path as given and the SHA-256 of the bytes read;
  // Axes.FromFile is then set.
  std::shared_ptr<const TElectorate> Electorate;
  std::string ElectoratePath, ElectorateSha256;
  std::vector<TCellPosition> StartCells;  // empty: drawn; with a loaded state, the cells it is moved to
  // A population saved before, taken in place of a draw (--load-state): the file as given, the
  // SHA-256 of the bytes read and the population; the axes of the population then hold its values.
  std::string LoadStatePath, LoadStateSha256;
  std::shared_ptr<const TSavedPopulation> LoadedState;
  // Where the state after the last run of the sweep's one population is saved (--save-state).
  std::string SaveStatePath;
  bool StopWhenStill = false;
  TLongRunSettings LongRun;  // how the summary's long-run columns are read off each run
  bool Trace = false;  // the parties' old discs stay on the map's pictures as tracks
  int Runs = 1;  // runs back to back on each population
  int Threads = 0;  // 0: every core, at most MaxThreads
  std::size_t CacheBytes = DefaultCacheBytes;  // for each worker's engine
  uint64_t ShardIndex = 1, ShardCount = 1;     // K and N of shard K of N

  // The population item Item builds, and the settings of each of its runs.
  TPopulationSettings PopulationOf(const TSweepItem& Item) const;
  TRunSettings RunOf(const TSweepItem& Item) const;

  // Threads with 0 resolved to the machine's cores.
  int ThreadCount() const;
  // Without seeds, one seed from the clock; SeedFromClock records it.
  void TakeSeedFromClock();
};

}  // namespace quorvane
