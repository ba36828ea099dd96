// Each operation only picks the box; the drawing itself is the map view's and the vote chart's.
#include "RunPainter.h"

#include "MapView.h"
#include "VoteChart.h"

namespace quorvane {

void TRunPainter::PaintCell(int Column, int Row) { quorvane::PaintCell(MapCanvas, State, Column, Row); }

void TRunPainter::PaintParty(int Party) { quorvane::PaintParty(MapCanvas, State, Party); }

void TRunPainter::PaintChartColumn(int RoundNo) { DrawVoteChart(ChartCanvas, State, RoundNo); }

}  // namespace quorvane
