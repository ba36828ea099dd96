// The settings of a population and of a run as plain values, for callers that are not the window:
// the runner and the Python package. The window's menus are one point in this space (10,000 voters,
// 2, 3, 5 or 10 parties, drawn start cells, 20 to 200 rounds, no stop when still); every other
// point follows the same rules with only the numbers changed, so the window's results stay as they are.
// Settings are checked once, here, with a message a user can act on.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CellPosition.h"
#include "ElectorateFile.h"
#include "ModelState.h"

namespace quorvane {

inline constexpr int32_t MostRounds = 1000000;

struct TPopulationSettings {
  int DistributionIndex = 0;        // 0 "Unimodal", 1 "Bimodal", 2 "Flat"; ignored with an electorate
  int32_t VoterCount = WindowVoters;  // voters drawn; ignored with an electorate
  int PartyCount = 5;                 // 1 .. MaxParties
  std::optional<TElectorate> Electorate;  // the voters as given, in place of a draw
  std::vector<TCellPosition> StartCells;  // empty: drawn; else PartyCount distinct cells of the grid
};

struct TRunSettings {
  int32_t MaxRound = 50;       // 1 .. MostRounds
  int PopularityRule = 0;      // 0 "Constant", 1 "Votes Dependent"
  bool StopWhenStill = false;  // end after the first round in which no party changed its cell
};

class TSettingsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Throws TSettingsError naming the first setting out of range.
void CheckPopulationSettings(const TPopulationSettings& Settings);
void CheckRunSettings(const TRunSettings& Settings);

}  // namespace quorvane
