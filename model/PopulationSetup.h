// Building a population: reseed, draw the voters, count them into the grid, give every cell its
// density level and place the parties on distinct free cells near the middle of the map.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "ModelSettings.h"
#include "ModelState.h"
#include "Random.h"

namespace quorvane {

// Runs Work(true) on the calling thread and Work(false) on each helper thread that joins, and returns
// when every one has returned.
using TTeamWork = std::function<void(const std::function<void(bool Asking)>& Work)>;

// Parties in play for the selected index of "N of Parties": 0 -> 2, 1 -> 3, 2 -> 5, 3 -> 10.
int PartiesForIndex(int Index);

// Density level of a cell holding Count voters.
uint8_t LevelOfCount(int32_t Count);

// A new population in State. DistributionIndex and PartiesIndex are indices of the window's menus
// "Dstribution" and "N of Parties" (the window itself goes through TSimulation; the tests and
// benchmarks that compare with the transcription build its populations this way). Without a Seed
// the generator is seeded from the clock. Returns the seed used.
uint32_t StartupValues(TModelState& State, TRandom& Random, int DistributionIndex, int PartiesIndex,
                       std::optional<uint32_t> Seed = std::nullopt);

// A new population from open settings: any number of voters (or the electorate given) and of
// parties, start cells drawn or given. Throws TSettingsError when a setting is out of range.
// The generator is seeded all the same, so a run's shuffles follow from the seed.
// With Team, the voters' draws are worked out by the threads it runs on: the same voters and the
// same stream afterwards, for any number of threads.
uint32_t StartupValues(TModelState& State, TRandom& Random, const TPopulationSettings& Settings,
                       std::optional<uint32_t> Seed = std::nullopt, const TTeamWork* Team = nullptr);

}  // namespace quorvane
