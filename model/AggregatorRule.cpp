// An aggregator steps toward the centroid of its own supporters: each voter weighted by its share of
// the vote for the party where everyone stands (the engine's CentroidSums, summed in voter order). The
// centroid's cell is rounded half to even, so a centroid exactly between two cells goes the same way on
// every machine; with no support at all the party stays.
#include <algorithm>
#include <cmath>

#include "PartyRule.h"

namespace quorvane {

namespace {

// The cell column (or row) of a centroid coordinate: round((c + 4) / 8), halves to even, within 1 .. 50.
int32_t CellOfCentroid(double Coordinate) {
  const double Cell = std::nearbyint((Coordinate + 4) / 8);  // the default rounding: to nearest, ties to even
  return static_cast<int32_t>(std::clamp(Cell, 1.0, static_cast<double>(GridSize)));
}

}  // namespace

TCellPosition AggregatorTurn(TModel& Model, int p, TVoteModel VoteModel) {
  const TParty& Party = Model.State.Parties[p];
  const TCentroidSums Sums = Model.Engine.CentroidSums(Model.State, p, VoteModel);
  if (!(Sums.Weight > 0.0)) return CellOf(Model.State, p);
  return StepToward(Party.X, Party.Y, CellOfCentroid(Sums.X / Sums.Weight), CellOfCentroid(Sums.Y / Sums.Weight));
}

}  // namespace quorvane
