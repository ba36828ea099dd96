// The map is painted straight from the model state: a cell's square in its level colour, a party's
// disc inscribed in the same square. Pen and brush take the same colour, so every shape is solid.
#include "MapView.h"

namespace quorvane {

namespace {

void SetPenAndBrush(TCanvas& Canvas, TColor Color) {
  Canvas.SetPenColor(Color);
  Canvas.SetBrushColor(Color);
}

}  // namespace

void StrategyMap(TCanvas& Canvas, int FormWidth, int FormHeight) {
  Canvas.SetPenColor(clBlack);
  Canvas.SetBrushColor(clWhite);
  Canvas.Rectangle(0, 0, FormWidth, FormHeight);
}

void DrawMap(TCanvas& Canvas, const TModelState& State) {
  for (int Column = 1; Column <= GridSize; ++Column)
    for (int Row = 1; Row <= GridSize; ++Row) PaintCell(Canvas, State, Column, Row);
  for (int Party = 1; Party <= State.PartyCount; ++Party) PaintParty(Canvas, State, Party);
}

void PaintCell(TCanvas& Canvas, const TModelState& State, int Column, int Row) {
  SetPenAndBrush(Canvas, Colors[State.Grid[Column][Row].Level]);
  Canvas.Rectangle(CellPixels * (Column - 1), CellPixels * (Row - 1), CellPixels * Column, CellPixels * Row);
}

void PaintParty(TCanvas& Canvas, const TModelState& State, int Party) {
  const TParty& P = State.Parties[Party];
  SetPenAndBrush(Canvas, Colors[5 + P.Id]);
  Canvas.Ellipse(CellPixels * (P.X - 1), CellPixels * (P.Y - 1), CellPixels * P.X, CellPixels * P.Y);
}

}  // namespace quorvane
