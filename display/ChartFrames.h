// The fixed frames of the two chart boxes: a white field, a bold navy title, two axes and their
// captions. Drawing a frame blanks its box.
#pragma once

#include "Canvas.h"

namespace quorvane {

// "Change of Votes" on ProcessBox. FormWidth and FormHeight are the main window's outer size.
void ProcessFrame(TCanvas& Canvas, int FormWidth, int FormHeight);

// "Contribution Level" on InfoBox.
void InfoFrame(TCanvas& Canvas, int FormWidth, int FormHeight);

}  // namespace quorvane
