// One message per setting, naming the value and the range, so that the runner can print it as it is.
#include "ModelSettings.h"

namespace quorvane {

namespace {

[[noreturn]] void Refuse(const std::string& What) { throw TSettingsError(What); }

// std::to_string writes both coordinates as numbers, column first, such as "12,7".
std::string Cell(TCellPosition Position) {
  return std::to_string(Position.Column) + "," + std::to_string(Position.Row);
}

}  // namespace

// Stops at the first fault, because Refuse throws. The party count is checked before the start
// cells, whose number must equal it.
void CheckPopulationSettings(const TPopulationSettings& Settings) {
  if (Settings.PartyCount < 1 || Settings.PartyCount > MaxParties)
    Refuse("parties " + std::to_string(Settings.PartyCount) + " is outside 1 .. " + std::to_string(MaxParties));
  // A given electorate replaces VoterCount, so an out-of-range VoterCount then passes unnoticed.
  // Zero voters are accepted.
  const int32_t Voters = Settings.Electorate ? Settings.Electorate->Count() : Settings.VoterCount;
  if (Voters < 0 || Voters > MaxVoters)
    Refuse("voters " + std::to_string(Voters) + " is outside 0 .. " + std::to_string(MaxVoters));
  // The enum can hold whatever int was cast to it, such as a menu index of -1 for no selection, so
  // its number is tested.
  const int Distribution = static_cast<int>(Settings.Distribution);
  if (!Settings.Electorate && (Distribution < 0 || Distribution > 2))
    Refuse("distribution " + std::to_string(Distribution) + " is outside 0 .. 2");
  if (Settings.StartCells.empty()) return;
  if (static_cast<int>(Settings.StartCells.size()) != Settings.PartyCount)
    Refuse(std::to_string(Settings.StartCells.size()) + " start cells for " + std::to_string(Settings.PartyCount) +
           " parties");
  for (std::size_t k = 0; k < Settings.StartCells.size(); ++k) {
    const TCellPosition Start = Settings.StartCells[k];
    if (!CellInGrid(Start.Column, Start.Row)) Refuse("start cell " + Cell(Start) + " is outside 1 .. 50");
    // Looks only at earlier cells, so a repeat is reported at its second place: for A, B, A at k =
    // 2, e = 0. At most 10 cells get here, hence at most 45 comparisons.
    for (std::size_t e = 0; e < k; ++e)
      if (Settings.StartCells[e] == Start) Refuse("start cell " + Cell(Start) + " is given twice");
  }
}

// An index such as -1 or 4 gives 0, which RunSettingsFault refuses as a MaxRound below 1.
int RoundsForIndex(int Index) {
  switch (Index) {
    case 0: return 20;
    case 1: return 50;
    case 2: return 100;
    case 3: return 200;
    default: return 0;
  }
}

// Single ranges come first and the rule tying two settings together last, so it compares only
// values already known to be valid.
std::optional<std::string> RunSettingsFault(const TRunSettings& Settings) {
  if (Settings.MaxRound < 1 || Settings.MaxRound > MostRounds)
    return "rounds " + std::to_string(Settings.MaxRound) + " is outside 1 .. " + std::to_string(MostRounds);
  const int Popularity = static_cast<int>(Settings.Popularity);
  if (Popularity < 0 || Popularity > 1) return "popularity " + std::to_string(Popularity) + " is outside 0 .. 1";
  const int VoteModel = static_cast<int>(Settings.VoteModel);
  if (VoteModel < 0 || VoteModel > 1) return "vote model " + std::to_string(VoteModel) + " is outside 0 .. 1";
  // The settings carry no party count, so all ten entries must be valid, even those of parties not
  // in play. The type is unsigned, so only the upper end needs a test.
  for (int p = 1; p <= MaxParties; ++p)
    if (static_cast<int>(Settings.Rules[p]) >= PartyRuleCount)
      return "rule " + std::to_string(static_cast<int>(Settings.Rules[p])) + " of party " + std::to_string(p) +
             " is outside 0 .. " + std::to_string(PartyRuleCount - 1);
  // The popularity weights enter the utilities, which the nearest-party vote does not use.
  if (Settings.VoteModel == TVoteModel::Nearest && Settings.Popularity == TPopularity::VotesDependent)
    return "popularity by votes is defined for the probabilistic vote model only, not with nearest-party voting";
  return std::nullopt;
}

void CheckRunSettings(const TRunSettings& Settings) {
  if (const auto Fault = RunSettingsFault(Settings)) Refuse(*Fault);
}

}  // namespace quorvane
