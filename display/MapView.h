// The density map and the party discs on MapBox, drawn straight from the model state. Each step sets
// the pen and brush colours it needs and leaves them set.
#pragma once

#include "Canvas.h"
#include "model/ModelState.h"

namespace quorvane {

// Clears the box: white, with a black line along its top row and left column. FormWidth and
// FormHeight are the main window's outer size, which is larger than the box.
void StrategyMap(TCanvas& Canvas, int FormWidth, int FormHeight);

// Every cell column by column, each column top to bottom, then parties 1 .. PartyCount.
void DrawMap(TCanvas& Canvas, const TModelState& State);

// Cell (Column, Row), 1 .. 50 each, as a solid square in its level colour.
void PaintCell(TCanvas& Canvas, const TModelState& State, int Column, int Row);

// Party p's disc, inscribed in the square of its cell, in its colour.
void PaintParty(TCanvas& Canvas, const TModelState& State, int Party);

}  // namespace quorvane
