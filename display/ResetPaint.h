// What a reset paints on the three boxes, shared by the window and the headless runner. The
// population is built before this is called: the blanking touches no model data and the population
// set-up touches no box, so each box receives the same calls as when the blanking comes first.
#pragma once

#include "Canvas.h"
#include "model/ModelState.h"

namespace quorvane {

// The main window's outer size at its stored layout: the 862 x 672 client area with the frame and
// the title bar of a standard resizable window around it. Anything larger than the boxes paints the
// same pixels, since the rectangles' right and bottom edges fall outside every box.
inline constexpr int LayoutFormWidth = 878;
inline constexpr int LayoutFormHeight = 711;

struct TBoxCanvases {
  TCanvas& Map;
  TCanvas& Process;
  TCanvas& Info;
};

// Pen and brush in the window colour, then Rectangle(0, 0, FormWidth, FormHeight).
void BlankBox(TCanvas& Canvas, int FormWidth, int FormHeight);

// The boxes blanked (InfoBox, MapBox, ProcessBox), then the whole map (StrategyMap, DrawMap) and
// both frames (ProcessFrame, InfoFrame).
void PaintReset(const TBoxCanvases& Boxes, const TModelState& State, int FormWidth, int FormHeight);

}  // namespace quorvane
