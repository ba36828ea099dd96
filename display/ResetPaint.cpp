// The reset's painting in the order the window's reset sequence gives it.
#include "ResetPaint.h"

#include "ChartFrames.h"
#include "MapView.h"

namespace quorvane {

void BlankBox(TCanvas& Canvas, int FormWidth, int FormHeight) {
  // The pen matches the brush so that the rectangle's one-pixel outline leaves no visible border.
  Canvas.SetPenColor(clWindow);
  Canvas.SetBrushColor(clWindow);
  Canvas.Rectangle(0, 0, FormWidth, FormHeight);
}

void PaintReset(const TBoxCanvases& Boxes, const TModelState& State, int FormWidth, int FormHeight) {
  BlankBox(Boxes.Info, FormWidth, FormHeight);
  BlankBox(Boxes.Map, FormWidth, FormHeight);
  BlankBox(Boxes.Process, FormWidth, FormHeight);
  // Must come before DrawMap: it fills the whole box white and would wipe out cells and discs.
  StrategyMap(Boxes.Map, FormWidth, FormHeight);
  DrawMap(Boxes.Map, State);
  // Each frame refills its whole box, so chart columns painted before this are lost.
  ProcessFrame(Boxes.Process, FormWidth, FormHeight);
  InfoFrame(Boxes.Info, FormWidth, FormHeight);
}

}  // namespace quorvane
