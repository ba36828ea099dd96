// The window right after start-up: the reset has run once while the window was made and once more
// at its first paint, and nothing keeps resetting after that.
#include <QApplication>
#include <QTest>

#include "WindowFixture.h"

namespace quorvane::test {
namespace {

// Every party in play shows as one disc in its colour on its own cell; no other party colour shows.
void ExpectDiscsOfParties(const QImage& Map, const TModelState& State) {
  for (int p = 1; p <= MaxParties; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(DiscCount(Map, p), p <= State.PartyCount ? 1 : 0);
  }
  for (int p = 1; p <= State.PartyCount; ++p) {
    const TParty& Party = State.Parties[p];
    EXPECT_EQ(Map.pixel(8 * Party.X - 4, 8 * Party.Y - 4) & RGB_MASK, PartyRgb(p)) << "party " << p;
  }
}

TEST(WindowStart, ShowsTheSecondPopulationAndStaysWithIt) {
  TForm1 Form;
  const TPopulation Created = PopulationOf(Form.Model().State);
  EXPECT_EQ(Form.Model().State.VoterCount, WindowVoters);
  EXPECT_EQ(Created.PartyCount, 5);

  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  Settle();
  const TPopulation Shown = PopulationOf(Form.Model().State);
  EXPECT_NE(Shown, Created) << "the first paint of InfoBox builds a second population";
  EXPECT_EQ(Shown.PartyCount, 5);
  ExpectDiscsOfParties(Form.MapBox->Picture(), Form.Model().State);

  for (int i = 0; i < 5; ++i) Settle();
  EXPECT_EQ(PopulationOf(Form.Model().State), Shown) << "painting must not start the reset over and over";
}

using WindowAtStart = WindowTest;

TEST_F(WindowAtStart, ShowsFiveDiscsBothFramesAndEmptyTexts) {
  ExpectDiscsOfParties(Form().MapBox->Picture(), State());
  EXPECT_TRUE(FrameDrawn(Form().ProcessBox->Picture()));
  EXPECT_TRUE(FrameDrawn(Form().InfoBox->Picture()));
  EXPECT_TRUE(Form().Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(Form().Edit2->text().isEmpty());
  EXPECT_TRUE(Form().Edit1->text().isEmpty());
}

TEST_F(WindowAtStart, HasTheSelectionsOfItsLayoutAndTheFocusOnStart) {
  EXPECT_EQ(Form().RadioGroup2->ItemIndex(), 0);
  EXPECT_EQ(Form().RadioGroup3->ItemIndex(), 2);
  EXPECT_EQ(Form().RadioGroup1->ItemIndex(), 1);
  EXPECT_EQ(Form().RadioGroup4->ItemIndex(), 0);
  EXPECT_EQ(Form().RadioGroup5->ItemIndex(), 0);
  EXPECT_FALSE(Form().CheckBox1->isChecked());
  EXPECT_EQ(QApplication::focusWidget(), Form().BitBtn1);
}

TEST_F(WindowAtStart, ShowsOnScreenWhatTheBoxesHold) {
  for (TPaintBox* Box : {Form().MapBox, Form().ProcessBox}) {
    const QImage Shown = Box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Shown, Box->Picture());
  }
}

}  // namespace
}  // namespace quorvane::test
