// The painting itself is the display's (TRunPainter); each box then shows the part that changed.
#include "WindowRunDisplay.h"

namespace quorvane {

// Turns a run's notifications into output on the window's controls. Painter draws on the canvases
// of MapBox and ProcessBox, so each painting call here is followed by ShowChanges on the matching
// box.
TWindowRunDisplay::TWindowRunDisplay(const TForm1Controls& Controls, const TModelState& State)
    : Controls(Controls), Painter(Controls.MapBox->Canvas(), Controls.ProcessBox->Canvas(), State) {}

void TWindowRunDisplay::RoundStarted(int RoundNo) {
  Controls.Edit2->setText(QString::number(RoundNo));
  // Paints the new number at once; the update that setText schedules would wait for the event
  // loop.
  Controls.Edit2->repaint();
}

void TWindowRunDisplay::LogLine(const std::string& Line) {
  Controls.Memo1->appendPlainText(QString::fromStdString(Line));
}

void TWindowRunDisplay::CellRepainted(int Column, int Row) {
  Painter.PaintCell(Column, Row);
  Controls.MapBox->ShowChanges();
}

void TWindowRunDisplay::PartyDisc(int Party) {
  Painter.PaintParty(Party);
  Controls.MapBox->ShowChanges();
}

void TWindowRunDisplay::ChartColumn(int RoundNo) {
  Painter.PaintChartColumn(RoundNo);
  Controls.ProcessBox->ShowChanges();
}

}  // namespace quorvane
