// One column of the "Change of Votes" chart per round from round 2 on: a stack of party bands,
// each joining the party's previous count at the left edge to its current count at the right edge.
#pragma once

#include "Canvas.h"
#include "model/ModelState.h"

namespace quorvane {

void DrawVoteChart(TCanvas& Canvas, const TModelState& State, int RoundNo);

}  // namespace quorvane
