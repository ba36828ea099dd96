// A click on the window counts only where no control lies: Qt hands a click that a child leaves
// alone on to its parent, and a click on the map, a label or the picture must not reset. The run
// holds the program's only thread; a paint of InfoBox that the window system asks for in the
// middle of it (possible only when InfoBox already needed painting as the run began, since the run
// repaints the parts it changes at once) does not reset the population under the run's feet but is
// answered with a reset as soon as the run ends, as a waiting paint request would be.
#include "Form1.h"

#include <QLocale>
#include <QMouseEvent>

#include "BusyCursor.h"
#include "DefaultButton.h"
#include "WindowRunDisplay.h"
#include "display/ResetPaint.h"
#include "model/PopulationSetup.h"

namespace quorvane {

TForm1::TForm1(QWidget* Parent)
    : QWidget(Parent), InputQuery(DialogInputQuery(this)) {
  CreateControls(this);
  new TDefaultButton(this, BitBtn2);
  connect(InfoBox, &TPaintBox::Paint, this, &TForm1::PaintB1);
  connect(RadioGroup2, &TRadioGroup::SelectionChanged, this, &TForm1::PaintB1);
  connect(RadioGroup3, &TRadioGroup::SelectionChanged, this, &TForm1::PaintB1);
  connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  BitBtn1->setFocus();
  FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::FormCreate() { PaintB1(); }

TPopulationSettings TForm1::PopulationSettings() const {
  TPopulationSettings Settings;
  Settings.Distribution = static_cast<TDistribution>(RadioGroup2->ItemIndex());
  Settings.VoterCount = WindowVoters;
  Settings.PartyCount = PartiesForIndex(RadioGroup3->ItemIndex());
  return Settings;
}

TRunSettings TForm1::RunSettings() const {
  TRunSettings Settings;
  Settings.MaxRound = RoundsForIndex(RadioGroup1->ItemIndex());  // 0, and no run, outside the four choices
  Settings.Popularity = static_cast<TPopularity>(RadioGroup4->ItemIndex());
  Settings.StopWhenStill = false;
  Settings.Trace = CheckBox1->isChecked();
  Settings.DecimalSeparator = QLocale::system().decimalPoint().toStdString();
  return Settings;
}

void TForm1::PaintB1() {
  if (Running) {
    ResetPending = true;
    return;
  }
  InfoBox->SetBoxSize(BoxSizes[4], BoxSizes[5]);
  MapBox->SetBoxSize(BoxSizes[0], BoxSizes[1]);
  ProcessBox->SetBoxSize(BoxSizes[2], BoxSizes[3]);
  PopulationSeed = Simulation.NewPopulation(PopulationSettings());
  const QSize Outer = frameGeometry().size();
  PaintReset({MapBox->Canvas(), ProcessBox->Canvas(), InfoBox->Canvas()}, Simulation.State(), Outer.width(),
             Outer.height());
  InfoBox->ShowChanges();
  MapBox->ShowChanges();
  ProcessBox->ShowChanges();
}

void TForm1::BitBtn1Click() {
  Running = true;
  {
    const TBusyCursor Busy;
    TWindowRunDisplay Display(*this, Simulation.State());
    Simulation.Run(RunSettings(), Display);
  }
  Running = false;
  if (ResetPending) {
    ResetPending = false;
    InfoBox->update();
  }
}

void TForm1::BitBtn2Click() { close(); }

void TForm1::Button1Click() {
  QString Answer;
  do {
    Answer = InputBox(InputQuery, QStringLiteral("Input"), QStringLiteral("Above Definitions Correct ? [y/n]: "),
                      QStringLiteral("y"));
  } while (Answer.startsWith(QLatin1Char('n')) || Answer.startsWith(QLatin1Char('N')));
}

bool TForm1::BareBackgroundAt(const QPoint& Position) const {
  return rect().contains(Position) && childAt(Position) == nullptr;
}

void TForm1::mousePressEvent(QMouseEvent* Event) {
  PressedOnBackground = Event->button() == Qt::LeftButton && BareBackgroundAt(Event->position().toPoint());
  Event->setAccepted(PressedOnBackground);
}

void TForm1::mouseReleaseEvent(QMouseEvent* Event) {
  const bool Clicked =
      PressedOnBackground && Event->button() == Qt::LeftButton && BareBackgroundAt(Event->position().toPoint());
  PressedOnBackground = false;
  if (Clicked) PaintB1();
}

}  // namespace quorvane
