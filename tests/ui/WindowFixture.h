// The fixture of the widget tests: a real TForm1, shown and active on the offscreen platform, its
// "Change" question answered from a script, and probes that read the model and the boxes'
// pictures the way a person would read the screen.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/Form1.h"

namespace quorvane::test {

// Where every voter and party stands, and how many parties are in play.
struct TPopulation {
  std::vector<std::pair<int, int>> Voters;
  std::vector<std::pair<int, int>> Parties;
  int PartyCount = 0;
  friend bool operator==(const TPopulation&, const TPopulation&) = default;
};

TPopulation PopulationOf(const TModelState& State);

// 0xRRGGBB of the screen colour of party p (1 .. 10).
QRgb PartyRgb(int Party);

// Cells of the map whose centre pixel shows party p's colour.
int DiscCount(const QImage& Map, int Party);

// The chart frame: the box's top row and left column black, both axes, a navy title.
bool FrameDrawn(const QImage& Box);

// Whether round r's column shows a party colour just above the base line.
bool ChartColumnDrawn(const QImage& Chart, int RoundNo);

// Handles every pending event, paints included.
void Settle();

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  TForm1& Form() { return *Window; }
  const TModelState& State() const { return Window->Model().State; }
  TPopulation Population() const { return PopulationOf(State()); }

  // Shows the window again after it was closed, active and settled.
  void ShowAgain();

  // A left click on the window's bare background.
  void ClickBackground();
  // A left click on item Index of Group, on its indicator.
  void Select(TRadioGroup* Group, int Index);
  // A left click in the middle of Widget.
  static void Click(QWidget* Widget);
  // Presses "Start" with "Rounds" at "20".
  void StartTwentyRounds();

  QStringList LogLines() const;

  // Answers the next "Change" questions; nothing means a cancel. With no answer left, "y".
  std::deque<std::optional<QString>> Answers;
  int Questions = 0;
  std::unique_ptr<TForm1> Window;
};

}  // namespace quorvane::test
