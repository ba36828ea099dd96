// "Start": the whole run inside the click, each round and each move shown as it is made by
// repainting just what changed, a second run going on from the first, and a repaint of InfoBox
// afterwards resetting the map and the chart but not the texts.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QLocale>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <cstdlib>

#include "WindowFixture.h"

namespace quorvane::test {
namespace {

// Records every paint event of a widget: the text of a line edit at that moment, or the area.
class TPaintRecorder : public QObject {
 public:
  explicit TPaintRecorder(QWidget* Widget) : Widget(Widget) { Widget->installEventFilter(this); }
  // The destructor uses the widget, so a recorder must be gone before the widget is.
  ~TPaintRecorder() override { Widget->removeEventFilter(this); }
  TPaintRecorder(const TPaintRecorder&) = delete;
  TPaintRecorder& operator=(const TPaintRecorder&) = delete;

  QStringList Texts;
  std::vector<QRect> Areas;
  // The application's override cursor at each paint, Qt::ArrowCursor for none.
  std::vector<Qt::CursorShape> Cursors;

 protected:
  // The filter sees the event before the widget does, so Texts holds what this paint is about to
  // show. Areas and Cursors grow together, one entry per paint; Texts grows only for a line edit.
  bool eventFilter(QObject*, QEvent* Event) override {
    if (Event->type() == QEvent::Paint) {
      Areas.push_back(static_cast<QPaintEvent*>(Event)->rect());
      const QCursor* Override = QApplication::overrideCursor();
      Cursors.push_back(Override != nullptr ? Override->shape() : Qt::ArrowCursor);
      if (auto* Edit = qobject_cast<QLineEdit*>(Widget)) Texts.append(Edit->text());
    }
    return false;
  }

 private:
  QWidget* Widget;
};

class WindowRun : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The 41 log lines expected in the tests below rest on this choice: 20 rounds with two parties
    // each, and the closing line.
    Select(Form().RadioGroup3, 0);  // two parties
  }

  // Each party's cell shows a marker: its own, or that of a party that entered the same cell after it.
  void ExpectMarkersOnPartyCells() {
    for (int p = 1; p <= State().PartyCount; ++p) {
      const TParty& Party = State().Parties[p];
      // Cells are 8 pixels wide and counted from 1, so 8 * X - 4 is the middle of one: cell 3
      // covers 16 to 23 and is read at 20. The mask leaves out the alpha byte.
      const QRgb Shown = Form().MapBox->Picture().pixel(8 * Party.X - 4, 8 * Party.Y - 4) & RGB_MASK;
      EXPECT_TRUE(Shown == PartyRgb(1) || Shown == PartyRgb(2)) << "party " << p;
    }
  }
};

// Both ends are included, so Counting(1, 20) has 20 entries; it is empty if To is below From.
QStringList Counting(int From, int To) {
  QStringList Numbers;
  for (int i = From; i <= To; ++i) Numbers.append(QString::number(i));
  return Numbers;
}

TEST_F(WindowRun, TwentyRoundsWithTwoPartiesLogTheCountsAndDrawNineteenColumns) {
  // Only the voters are compared with this later, since the parties are meant to move during a
  // run.
  const TPopulation Before = Population();
  TPaintRecorder Counter(Form().Edit2);
  TPaintRecorder Map(Form().MapBox);
  TPaintRecorder Chart(Form().ProcessBox);
  TPaintRecorder Info(Form().InfoBox);
  Select(Form().RadioGroup1, 0);
  QTest::mouseClick(Form().BitBtn1, Qt::LeftButton);

  // All of this happened inside the click, before any event was handled.
  const QStringList Lines = LogLines();
  ASSERT_EQ(Lines.size(), 41);
  EXPECT_EQ(Lines.last(), QStringLiteral("Normal End of Job"));
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(Lines[i].startsWith(QString::number(i % 2 + 1) + QStringLiteral(": "))) << i;
  EXPECT_EQ(Form().Edit2->text(), QStringLiteral("20"));
  EXPECT_EQ(Counter.Texts, Counting(1, 20)) << "each round shows as it starts";
  EXPECT_TRUE(Info.Areas.empty()) << "no reset during a run";
  EXPECT_GE(Map.Areas.size(), 20u) << "every move is painted as it is made";
  // A cell's disc is 8 by 8 pixels, and its outline adds one on each side, which makes 10 by 10,
  // or 100 pixels at most.
  for (const QRect& Area : Map.Areas) EXPECT_LE(Area.width() * Area.height(), 100) << "just the cell";
  // The first round draws no column, so 20 rounds fill columns 2 to 20.
  EXPECT_EQ(Chart.Areas.size(), 19u);
  for (const QRect& Area : Chart.Areas) EXPECT_LE(Area.width(), 6) << "just the column";

  EXPECT_FALSE(ChartColumnDrawn(Form().ProcessBox->Picture(), 1));
  for (int r = 2; r <= 20; ++r) EXPECT_TRUE(ChartColumnDrawn(Form().ProcessBox->Picture(), r)) << r;
  EXPECT_FALSE(ChartColumnDrawn(Form().ProcessBox->Picture(), 21));
  EXPECT_EQ(Population().Voters, Before.Voters) << "a run builds no population";
  ExpectMarkersOnPartyCells();
}

TEST_F(WindowRun, ASecondStartGoesOnAndARepaintOfInfoBoxResetsAllButTheTexts) {
  StartTwentyRounds();
  const TPopulation AfterFirst = Population();
  TPaintRecorder Counter(Form().Edit2);
  Click(Form().BitBtn1);
  // Only the first 20 paints are compared, because the counter may be painted again after the run.
  EXPECT_EQ(Counter.Texts.mid(0, 20), Counting(1, 20)) << "the counter starts again at 1";
  // Two runs of 41 lines each make 82, so index 40 is the first run's closing line.
  ASSERT_EQ(LogLines().size(), 82);
  EXPECT_EQ(LogLines()[40], QStringLiteral("Normal End of Job"));
  EXPECT_EQ(LogLines().last(), QStringLiteral("Normal End of Job"));
  EXPECT_EQ(Population().Voters, AfterFirst.Voters);
  for (int r = 2; r <= 20; ++r) EXPECT_TRUE(ChartColumnDrawn(Form().ProcessBox->Picture(), r)) << r;

  // Unlike update(), repaint() paints at once, and the form takes this paint as a request to
  // reset.
  Form().InfoBox->repaint();
  Settle();
  EXPECT_NE(Population(), AfterFirst);
  EXPECT_TRUE(FrameDrawn(Form().ProcessBox->Picture()));
  for (int r = 2; r <= 20; ++r) EXPECT_FALSE(ChartColumnDrawn(Form().ProcessBox->Picture(), r)) << r;
  for (int p = 1; p <= 2; ++p) EXPECT_EQ(DiscCount(Form().MapBox->Picture(), p), 1);
  EXPECT_EQ(LogLines().size(), 82);
  EXPECT_EQ(Form().Edit2->text(), QStringLiteral("20"));
}

TEST_F(WindowRun, TheWaitCursorShowsForTheLengthOfTheRun) {
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  // Override cursors form a stack in Qt, so the second run would also show one left behind by the
  // first.
  for (int Run = 1; Run <= 2; ++Run) {
    SCOPED_TRACE(Run);
    // Each run gets a new recorder, so the count of 20 paints starts from zero.
    TPaintRecorder Counter(Form().Edit2);
    StartTwentyRounds();
    ASSERT_EQ(Counter.Cursors.size(), 20u) << "the counter is shown once a round";
    for (std::size_t i = 0; i < Counter.Cursors.size(); ++i) EXPECT_EQ(Counter.Cursors[i], Qt::WaitCursor) << "round " << i + 1;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "restored when the run has ended";
  }
  ASSERT_EQ(LogLines().size(), 82);
  EXPECT_EQ(LogLines().last(), QStringLiteral("Normal End of Job"));
}

TEST_F(WindowRun, AClosePendingAsTheRunBeginsIsHandledAfterIt) {
  Select(Form().RadioGroup1, 0);
  ASSERT_NE(Form().windowHandle(), nullptr);
  // The event queue takes ownership of the event and deletes it, so it must be made with new.
  QCoreApplication::postEvent(Form().windowHandle(), new QCloseEvent);  // as the title bar's close button sends it
  // click() calls the button's handler directly and leaves the queue alone. The close can
  // therefore come early only if the run itself handles events, and then the window would be
  // hidden or the log cut short.
  Form().BitBtn1->click();  // pressed before the event loop gets to the close
  EXPECT_TRUE(Form().isVisible());
  ASSERT_EQ(LogLines().size(), 41);
  EXPECT_EQ(LogLines().last(), QStringLiteral("Normal End of Job"));
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  Settle();
  EXPECT_FALSE(Form().isVisible()) << "closed once the run has ended";
}

TEST_F(WindowRun, APaintOfInfoBoxWaitingAsTheRunBeginsResetsOnlyAfterIt) {
  Select(Form().RadioGroup1, 0);
  const TPopulation Before = Population();
  // update() only schedules the paint, so it is still waiting when the run begins. If it were let
  // through during the run, it would replace the voters and wipe the columns checked below.
  Form().InfoBox->update();
  Form().BitBtn1->click();  // pressed before the event loop gets to the waiting paint
  EXPECT_EQ(Population().Voters, Before.Voters);
  for (int r = 2; r <= 20; ++r) EXPECT_TRUE(ChartColumnDrawn(Form().ProcessBox->Picture(), r)) << r;
  Settle();
  EXPECT_NE(Population().Voters, Before.Voters);
  EXPECT_FALSE(ChartColumnDrawn(Form().ProcessBox->Picture(), 2));
}

TEST_F(WindowRun, TraceLeavesTheOldMarkersOnTheMap) {
  Click(Form().CheckBox1);
  StartTwentyRounds();
  int Markers = 0;
  for (int p = 1; p <= 2; ++p) Markers += DiscCount(Form().MapBox->Picture(), p);
  // Without the trace there would be at most one disc for each of the two parties, so more than
  // two means that old ones were kept.
  EXPECT_GT(Markers, 2);
  ExpectMarkersOnPartyCells();
}

TEST_F(WindowRun, CoveringAndUncoveringTheMapShowsWhatWasDrawn) {
  StartTwentyRounds();
  const TPopulation After = Population();
  QWidget Cover(&Form());
  Cover.setAutoFillBackground(true);
  // The cover spans the map and the chart but ends 210 pixels higher to stay clear of InfoBox.
  // Uncovering InfoBox would cause a paint there, and that paint would reset the population.
  Cover.setGeometry(Form().MapBox->geometry().united(Form().ProcessBox->geometry()).adjusted(0, 0, 0, -210));
  ASSERT_FALSE(Cover.geometry().intersects(Form().InfoBox->geometry()));
  Cover.show();
  Settle();
  Cover.hide();
  Settle();
  EXPECT_EQ(Population(), After);
  for (TPaintBox* Box : {Form().MapBox, Form().ProcessBox})
    EXPECT_EQ(Box->grab().toImage().convertToFormat(QImage::Format_RGB32), Box->Picture());
  for (int r = 2; r <= 20; ++r) EXPECT_TRUE(ChartColumnDrawn(Form().ProcessBox->Picture(), r)) << r;
}

TEST_F(WindowRun, LogUsesTheLocalesDecimalSeparator) {
  const QString Point = QLocale::system().decimalPoint();
  // The variable lets a test run state which separator its locale must have; without it any locale
  // will do.
  if (const char* Expected = std::getenv("QUORVANE_EXPECTED_DECIMAL_POINT")) {
    EXPECT_EQ(Point, QString::fromUtf8(Expected));
  }
  StartTwentyRounds();
  // The separator is escaped because an unescaped point would match any character. A line such as
  // "1: 12.34" fits, with exactly two decimals.
  const QRegularExpression CountLine(QStringLiteral("^[12]: \\d+") + QRegularExpression::escape(Point) +
                                     QStringLiteral("\\d\\d$"));
  const QStringList Lines = LogLines();
  ASSERT_EQ(Lines.size(), 41);
  // The loop stops at 40 because the last line is the closing text and holds no count.
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(CountLine.match(Lines[i]).hasMatch()) << Lines[i].toStdString();
}

}  // namespace
}  // namespace quorvane::test
