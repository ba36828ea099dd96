// The probes look at pixel centres and at whole rows and columns that the frames and the chart
// are known to paint, so they hold whatever the font rendering does with the texts.
#include "WindowFixture.h"

#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include "qtcanvas/SystemColors.h"

namespace quorvane::test {

// Voters and parties are numbered from 1, and only the entries up to the two counts are copied.
// Whatever the arrays hold beyond them can't make two equal populations differ.
TPopulation PopulationOf(const TModelState& State) {
  TPopulation Population;
  for (int i = 1; i <= State.VoterCount; ++i) Population.Voters.emplace_back(State.Voters[i].X, State.Voters[i].Y);
  for (int p = 1; p <= State.PartyCount; ++p) Population.Parties.emplace_back(State.Parties[p].X, State.Parties[p].Y);
  Population.PartyCount = State.PartyCount;
  return Population;
}

// Party colours start at index 6 of Colors: party 1 reads Colors[6] and party 10 reads Colors[15].
QRgb PartyRgb(int Party) { return RgbOf(Colors[Party + 5]); }

int DiscCount(const QImage& Map, int Party) {
  int Count = 0;
  // Cells are 8 pixels wide and numbered from 1, so the centre of cell 1 is at 4 and that of cell
  // 2 at 12.
  for (int i = 1; i <= GridSize; ++i)
    for (int j = 1; j <= GridSize; ++j)
      if ((Map.pixel(8 * i - 4, 8 * j - 4) & RGB_MASK) == PartyRgb(Party)) ++Count;
  return Count;
}

namespace {

QRgb At(const QImage& Image, int x, int y) { return Image.pixel(x, y) & RGB_MASK; }

}  // namespace

bool FrameDrawn(const QImage& Box) {
  const QRgb Black = RgbOf(clBlack);
  const QRgb White = RgbOf(clWhite);
  for (int x = 0; x < Box.width(); ++x)
    if (At(Box, x, 0) != Black) return false;
  for (int y = 0; y < Box.height(); ++y)
    if (At(Box, 0, y) != Black) return false;
  // The vertical axis is read at x = 10 down to y = 179, and the loop below follows the horizontal
  // one along y = 180 up to x = 289.
  for (int y = 40; y < 180; ++y)  // the caption above covers the axis's top pixels
    if (At(Box, 10, y) != Black) return false;
  for (int x = 10; x < 290; ++x)
    if (At(Box, x, 180) != Black) return false;
  // White just past the axis's end shows that it stops there, and white in the middle that the
  // plot area is still empty.
  if (At(Box, 290, 180) != White || At(Box, 150, 100) != White) return false;
  // Only pure navy pixels count, not the blended edges of smoothed letters, so a low threshold is
  // enough to tell a title from none.
  int Navy = 0;
  for (int y = 2; y < 18; ++y)
    for (int x = 60; x < 240; ++x)
      if (At(Box, x, y) == RgbOf(clNavy)) ++Navy;
  return Navy > 20;
}

bool ChartColumnDrawn(const QImage& Chart, int RoundNo) {
  // Round 1 is read at x = 11 and round 20 at x = 49, two rows above the base line at y = 180. The
  // column must lie inside the picture.
  const QRgb Pixel = At(Chart, 2 * RoundNo + 9, 178);
  for (int p = 1; p <= MaxParties; ++p)
    if (Pixel == PartyRgb(p)) return true;
  return false;
}

void WindowTest::SetUp() {
  Window = std::make_unique<TForm1>();
  // Installed before the window is shown, so no real dialog can block a test. The fallback "y"
  // also ends the asking loop in Button1Click; a script of "n", "y" leaves Questions at 2.
  Window->SetInputQuery([this](const QString&, const QString&, const QString&) -> std::optional<QString> {
    ++Questions;
    if (Answers.empty()) return QStringLiteral("y");
    const bool Cancelled = !Answers.front().has_value();
    // The answer is copied before pop_front destroys the entry it comes from.
    const QString Answer = Answers.front().value_or(QString());
    Answers.pop_front();
    if (Cancelled) return std::nullopt;
    return Answer;
  });
  ShowAgain();
}

void WindowTest::TearDown() { Window.reset(); }

// Handling one event can post others, such as a repaint after a reset, so several passes are made.
void Settle() {
  for (int i = 0; i < 4; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

// A failed assertion leaves only this function, but a fatal failure during SetUp keeps the test
// body from running.
void WindowTest::ShowAgain() {
  Window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  Window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
  Settle();
}

void WindowTest::ClickBackground() {
  const QPoint Bare(850, 650);
  // The window resets only on clicks where childAt finds no control, so a control moved to this
  // spot would turn the click into something else.
  ASSERT_EQ(Window->childAt(Bare), nullptr);
  QTest::mouseClick(Window.get(), Qt::LeftButton, {}, Bare);
  Settle();
}

void WindowTest::Select(TRadioGroup* Group, int Index) {
  QRadioButton* Item = Group->Item(Index);
  // Aims at the indicator near the left edge, because a radio button ignores clicks beyond its
  // indicator and text.
  QTest::mouseClick(Item, Qt::LeftButton, {}, QPoint(6, Item->height() / 2));
  Settle();
}

void WindowTest::Click(QWidget* Widget) {
  QTest::mouseClick(Widget, Qt::LeftButton, {}, Widget->rect().center());
  Settle();
}

// The run happens inside the click handler, so it's over when this returns.
void WindowTest::StartTwentyRounds() {
  Select(Window->RadioGroup1, 0);
  Click(Window->BitBtn1);
}

QStringList WindowTest::LogLines() const {
  const QString Text = Window->Memo1->toPlainText();
  // Splitting an empty text would give one empty line instead of none.
  return Text.isEmpty() ? QStringList() : Text.split(QLatin1Char('\n'));
}

}  // namespace quorvane::test
