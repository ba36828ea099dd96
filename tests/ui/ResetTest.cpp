// What resets and what does not: the window's bare background and a changed selection in
// "Dstribution" or "N of Parties" do; clicks on the boxes, labels, picture, static texts and panel,
// a second click on the selected item, and the other settings do not.
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

#include "WindowFixture.h"
#include "model/PopulationSetup.h"

namespace quorvane::test {
namespace {

using WindowReset = WindowTest;

// Voters within Radius pixels of (X, Y).
int VotersNear(const TModelState& State, int X, int Y, int Radius) {
  int Count = 0;
  for (int i = 1; i <= State.VoterCount; ++i)
    if (std::hypot(State.Voters[i].X - X, State.Voters[i].Y - Y) < Radius) ++Count;
  return Count;
}

TEST_F(WindowReset, ClickOnTheBareBackgroundBuildsANewPopulationEachTime) {
  const TPopulation Start = Population();
  // Bringing the reset's drawing to the screen is no paint of InfoBox, which would reset again.
  QSignalSpy InfoBoxPaints(Form().InfoBox, &TPaintBox::Paint);
  ClickBackground();
  EXPECT_EQ(InfoBoxPaints.count(), 0);
  const TPopulation First = Population();
  ClickBackground();
  const TPopulation Second = Population();
  EXPECT_NE(First, Start);
  EXPECT_NE(Second, First);
  for (int p = 1; p <= State().PartyCount; ++p) {
    const TParty& Party = State().Parties[p];
    EXPECT_EQ(Form().MapBox->Picture().pixel(8 * Party.X - 4, 8 * Party.Y - 4) & RGB_MASK, PartyRgb(p));
  }
}

TEST_F(WindowReset, OnlyALeftClickThatStartsAndEndsOnTheBackgroundCounts) {
  const TPopulation Start = Population();
  const QPoint Bare(850, 650);
  QTest::mouseClick(&Form(), Qt::RightButton, {}, Bare);
  Settle();
  EXPECT_EQ(Population(), Start) << "right button";

  QTest::mousePress(&Form(), Qt::LeftButton, {}, Bare);
  QTest::mouseRelease(&Form(), Qt::LeftButton, {}, Form().Panel1->geometry().center());
  Settle();
  EXPECT_EQ(Population(), Start) << "released over the panel";
}

TEST_F(WindowReset, ClicksOnControlsThatReactToNothingDoNotReset) {
  const TPopulation Start = Population();
  const std::vector<std::pair<const char*, QWidget*>> Targets = {
      {"MapBox", Form().MapBox},           {"ProcessBox", Form().ProcessBox},   {"InfoBox", Form().InfoBox},
      {"Label2", Form().Label2},           {"Label3", Form().Label3},           {"Image1", Form().Image1},
      {"StaticText1", Form().StaticText1}, {"StaticText2", Form().StaticText2}, {"Panel1", Form().Panel1},
      {"Edit1", Form().Edit1},             {"Memo1", Form().Memo1},             {"CheckBox1", Form().CheckBox1},
  };
  for (const auto& [Name, Target] : Targets) {
    SCOPED_TRACE(Name);
    // The panel's own area, clear of the groups that lie on it.
    const QPoint Where = Target == Form().Panel1 ? QPoint(10, 10) : Target->rect().center();
    QTest::mouseClick(Target, Qt::LeftButton, {}, Where);
    QTest::mouseDClick(Target, Qt::LeftButton, {}, Where);
    Settle();
    EXPECT_EQ(Population(), Start);
  }
}

TEST_F(WindowReset, ANewDistributionResetsAtOnceAndTheSameOneDoesNot) {
  // Unimodal: about 1,170 voters within 25 pixels of the middle, about 660 within 30 of (250, 150).
  // Bimodal: about 220 near the middle, about 1,970 within 30 of each of its two centres.
  ASSERT_GT(VotersNear(State(), 200, 200, 25), 700);
  Select(Form().RadioGroup2, 1);
  const TPopulation Bimodal = Population();
  EXPECT_EQ(Form().RadioGroup2->ItemIndex(), 1);
  EXPECT_LT(VotersNear(State(), 200, 200, 25), 500);
  EXPECT_GT(VotersNear(State(), 250, 150, 30), 1400) << "half the voters gather around (250, 150)";
  EXPECT_GT(VotersNear(State(), 150, 250, 30), 1400) << "and half around (150, 250)";

  Select(Form().RadioGroup2, 1);
  EXPECT_EQ(Population(), Bimodal);
}

TEST_F(WindowReset, EveryNumberOfPartiesResetsWithThatManyDiscs) {
  for (const int Index : {3, 0, 1, 2}) {
    SCOPED_TRACE(Index);
    const TPopulation Before = Population();
    Select(Form().RadioGroup3, Index);
    EXPECT_NE(Population(), Before);
    EXPECT_EQ(State().PartyCount, PartiesForIndex(Index));
    for (int p = 1; p <= MaxParties; ++p) EXPECT_EQ(DiscCount(Form().MapBox->Picture(), p), p <= State().PartyCount ? 1 : 0);
  }
}

TEST_F(WindowReset, TheOtherSettingsChangeNothingUntilStart) {
  const TPopulation Start = Population();
  const QImage Map = Form().MapBox->Picture();
  Select(Form().RadioGroup1, 3);
  Select(Form().RadioGroup4, 1);
  Select(Form().RadioGroup5, 0);
  Click(Form().CheckBox1);
  EXPECT_EQ(Population(), Start);
  EXPECT_EQ(Form().MapBox->Picture(), Map);
  EXPECT_TRUE(Form().Memo1->toPlainText().isEmpty());

  // "200" takes effect at the next "Start".
  Select(Form().RadioGroup3, 0);
  Click(Form().BitBtn1);
  EXPECT_EQ(LogLines().size(), 200 * 2 + 1);
  EXPECT_EQ(Form().Edit2->text(), QStringLiteral("200"));
}

}  // namespace
}  // namespace quorvane::test
