// The settings of a population and of a run as plain values, for every caller: the window fills
// them from its menus when asked, the runner and the Python package from their own options. The
// window's menus are one point in this space (10,000 voters, 2, 3, 5 or 10 parties, drawn start
// cells, 20 to 200 rounds, no stop when still); every other point follows the same rules with only
// the numbers changed, so the window's results stay as they are. The two named choices are typed,
// with the values of the window's menu items, so a menu index becomes a setting by a cast and
// nothing else. Settings are checked once, here, with a message a user can act on.
#pragma once

#include <array>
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

// How the voters are drawn; the values are the items of "Dstribution".
enum class TDistribution : int { Unimodal = 0, Bimodal = 1, Flat = 2 };

// How a party's weight follows its votes; the values are the items of "Popularity".
enum class TPopularity : int { Constant = 0, VotesDependent = 1 };

// How a voter's vote is shared among the parties: by the model's utilities and turnout, or whole to
// the nearest party (ties split evenly). The window always uses the first.
enum class TVoteModel : int { Probabilistic = 0, Nearest = 1 };

// How a party decides where to go on its turn (PartyRule.h): the model's own climb on expected
// votes, or one of the field's rules that see only the parties and their own supporters.
enum class TPartyRule : uint8_t { Climber = 0, Sticker = 1, Aggregator = 2, Hunter = 3, Predator = 4 };
inline constexpr int PartyRuleCount = 5;

// Entry p is party p's rule (entry 0 unused); every party climbs unless told otherwise.
using TPartyRules = std::array<TPartyRule, MaxParties + 1>;

struct TPopulationSettings {
  TDistribution Distribution = TDistribution::Unimodal;  // ignored with an electorate
  int32_t VoterCount = WindowVoters;  // voters drawn; ignored with an electorate
  int PartyCount = 5;                 // 1 .. MaxParties
  std::optional<TElectorate> Electorate;  // the voters as given, in place of a draw
  std::vector<TCellPosition> StartCells;  // empty: drawn; else PartyCount distinct cells of the grid
};

// Everything a run reads; nothing else is asked while it runs.
struct TRunSettings {
  int32_t MaxRound = 50;  // 1 .. MostRounds
  TPopularity Popularity = TPopularity::Constant;
  bool StopWhenStill = false;         // end after the first round in which no party changed its cell
  bool Trace = false;                 // a party's old marker stays on the map as a track
  std::string DecimalSeparator = ".";  // of the count's log lines
  TPartyRules Rules{};                 // every party a climber
  TVoteModel VoteModel = TVoteModel::Probabilistic;
};

// Rounds for the selected index of "Rounds": 0 -> 20, 1 -> 50, 2 -> 100, 3 -> 200; 0 otherwise.
int RoundsForIndex(int Index);

class TSettingsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Throws TSettingsError naming the first setting out of range.
void CheckPopulationSettings(const TPopulationSettings& Settings);
void CheckRunSettings(const TRunSettings& Settings);

// The message CheckRunSettings would throw, or nothing when the settings are in range.
std::optional<std::string> RunSettingsFault(const TRunSettings& Settings);

}  // namespace quorvane
