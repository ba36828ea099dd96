// The painting itself is the display's (TRunPainter); each box then shows the part that changed.
#include "WindowRunDisplay.h"

#include <QLocale>

namespace quorvane {

TWindowRunDisplay::TWindowRunDisplay(const TForm1Controls& Controls, const TModelState& State)
    : Controls(Controls), Painter(Controls.MapBox->Canvas(), Controls.ProcessBox->Canvas(), State) {}

int TWindowRunDisplay::RoundsSetting() { return Controls.RadioGroup1->ItemIndex(); }

int TWindowRunDisplay::PopularityRule() { return Controls.RadioGroup4->ItemIndex(); }

bool TWindowRunDisplay::TraceSwitch() { return Controls.CheckBox1->isChecked(); }

std::string TWindowRunDisplay::DecimalSeparator() { return QLocale::system().decimalPoint().toStdString(); }

void TWindowRunDisplay::ShowRound(int RoundNo) {
  Controls.Edit2->setText(QString::number(RoundNo));
  Controls.Edit2->repaint();
}

void TWindowRunDisplay::AddLogLine(const std::string& Line) {
  Controls.Memo1->appendPlainText(QString::fromStdString(Line));
}

void TWindowRunDisplay::PaintCell(int Column, int Row) {
  Painter.PaintCell(Column, Row);
  Controls.MapBox->ShowChanges();
}

void TWindowRunDisplay::PaintParty(int Party) {
  Painter.PaintParty(Party);
  Controls.MapBox->ShowChanges();
}

void TWindowRunDisplay::PaintChartColumn(int RoundNo) {
  Painter.PaintChartColumn(RoundNo);
  Controls.ProcessBox->ShowChanges();
}

}  // namespace quorvane
