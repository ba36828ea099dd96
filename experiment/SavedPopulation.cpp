// The capture and the restore copy whole values, so a population put back is the one taken, field
// for field; the replay uses the front ends' own calls (NewPopulation, Run) so that it paints what
// they painted.
#include "SavedPopulation.h"

#include <string>

#include "model/PartyMovement.h"

namespace quorvane {

// Takes a population out of a model as a plain value with its origin and history, puts it back,
// and makes it again by repeating that history. The capture trims the state with InPlay, and the
// replay trims its own result the same way before it compares the two. A stored origin is turned
// into settings for a new set-up by OriginSettings and into a sweep item by OriginItem. Moves by
// hand and replayed moves go through the same MovePartyByHand, so both meet the same checks.
uint64_t TSavedPopulation::RunsMade() const {
  uint64_t Runs = 0;
  for (const TPopulationEvent& Event : History) Runs += Event.Kind == TPopulationEvent::TKind::Run ? 1 : 0;
  return Runs;
}

TModelState InPlay(const TModelState& State) {
  // Starts from a fresh state and copies field by field, so a field not named here keeps its
  // default and is missing from a saved population. Voters count from 1, so the copy runs to
  // VoterCount inclusive.
  TModelState Kept;
  Kept.Voters.Reserve(State.VoterCount);
  for (int32_t i = 1; i <= State.VoterCount; ++i) Kept.Voters[i] = State.Voters[i];
  Kept.Grid = State.Grid;
  Kept.Parties = State.Parties;
  Kept.Hunters = State.Hunters;
  Kept.VoterCount = State.VoterCount;
  Kept.PartyCount = State.PartyCount;
  return Kept;
}

TPopulationOrigin OriginOf(const TExperimentSettings& Settings, const TSweepItem& Item) {
  TPopulationOrigin Origin;
  Origin.Seed = Item.Seed;
  Origin.Distribution = Item.Distribution;
  Origin.FromFile = Item.FromFile;
  Origin.VoterCount = Item.VoterCount;
  Origin.PartyCount = Item.PartyCount;
  Origin.StartCells = Settings.StartCells;
  Origin.ElectoratePath = Settings.ElectoratePath;
  Origin.ElectorateSha256 = Settings.ElectorateSha256;
  return Origin;
}

TSavedPopulation CapturePopulation(const TModel& Model, const TPopulationOrigin& Origin,
                                   const std::vector<TPopulationEvent>& History) {
  TSavedPopulation Saved;
  Saved.Origin = Origin;
  Saved.State = InPlay(Model.State);
  Saved.RandomWords = Model.Random.StateWords();
  Saved.History = History;
  return Saved;
}

void RestorePopulation(TModel& Model, const TSavedPopulation& Saved) {
  // The words go into a local generator first, so a refusal throws before anything in Model has
  // changed.
  TRandom Random;
  if (!Random.SetStateWords(Saved.RandomWords)) throw TSettingsError("the saved generator state is not one");
  Model.State = Saved.State;
  Model.Random = Random;
}

TPopulationSettings OriginSettings(const TSavedPopulation& Saved) {
  const TPopulationOrigin& Origin = Saved.Origin;
  TPopulationSettings Settings;
  Settings.Distribution = Origin.Distribution;
  Settings.VoterCount = Origin.VoterCount;
  Settings.PartyCount = Origin.PartyCount;
  Settings.StartCells = Origin.StartCells;
  // Drawn voters come again from the seed; given ones have no draw to repeat and are read back
  // from the saved state. XY is flat: voter 3 lands at entries 4 and 5.
  if (Origin.FromFile) {
    TElectorate Voters;
    Voters.XY.reserve(2 * static_cast<std::size_t>(Saved.State.VoterCount));
    for (int32_t i = 1; i <= Saved.State.VoterCount; ++i) {
      Voters.XY.push_back(Saved.State.Voters[i].X);
      Voters.XY.push_back(Saved.State.Voters[i].Y);
    }
    Settings.Electorate = std::move(Voters);
  }
  return Settings;
}

TSweepItem OriginItem(const TPopulationOrigin& Origin) {
  TSweepItem Item;
  Item.Seed = Origin.Seed;
  Item.Distribution = Origin.Distribution;
  Item.FromFile = Origin.FromFile;
  Item.VoterCount = Origin.VoterCount;
  Item.PartyCount = Origin.PartyCount;
  const TSweepAxes Defaults = DefaultAxes();
  Item.Rounds = Defaults.Rounds.front();
  Item.Popularity = Defaults.PopularityRules.front();
  Item.Rules = Defaults.RuleSets.front();
  Item.VoteModel = Defaults.VoteModels.front();
  return Item;
}

TPopulationEvent MovePartyByHand(TModelState& State, TRunListener& Listener, int p, TCellPosition Cell) {
  // Both checks stand before MoveParty, so a refused move changes no cell and tells Listener
  // nothing.
  if (p < 1 || p > State.PartyCount)
    throw TSettingsError("party " + std::to_string(p) + " is not a party of this population (1 .. " +
                         std::to_string(State.PartyCount) + ")");
  if (!CellInGrid(Cell.Column, Cell.Row))
    throw TSettingsError("cell (" + std::to_string(Cell.Column) + ", " + std::to_string(Cell.Row) +
                         ") is not a cell of the grid (column and row from 1 to " + std::to_string(GridSize) + ")");
  MoveParty(State, Listener, p, Cell, false);
  TPopulationEvent Move;
  Move.Kind = TPopulationEvent::TKind::Move;
  Move.Party = p;
  Move.Cell = Cell;
  return Move;
}

bool ReplayHistory(TSimulation& Simulation, const TSavedPopulation& Saved, TRunListener& Listener,
                   const std::function<void()>& AfterSetUp) {
  Simulation.NewPopulation(OriginSettings(Saved), Saved.Origin.Seed);
  // Called between the set-up and the first event: a reset any later would wipe out what the
  // events had painted.
  if (AfterSetUp) AfterSetUp();
  for (const TPopulationEvent& Event : Saved.History) {
    if (Event.Kind == TPopulationEvent::TKind::Run)
      Simulation.Run(Event.Run, Listener);
    else
      MovePartyByHand(Simulation.Model().State, Listener, Event.Party, Event.Cell);
  }
  // The stream is compared as well as the state, so a history that reaches the same cells with a
  // different use of the generator still gives false.
  return InPlay(Simulation.State()) == Saved.State && Simulation.Model().Random.StateWords() == Saved.RandomWords;
}

}  // namespace quorvane
