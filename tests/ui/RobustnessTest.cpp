// Thousands of random actions on the real window, the way an impatient user would act: clicks on
// every control and on the background, selections, "Trace", runs of 20 rounds, repaints, "Change"
// answered at random, keys, "End" and a new start. After every action the model must be sound.
// The random stream has a fixed seed, so a failure repeats; the action's number is in the message.
#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include <random>

#include "WindowFixture.h"
#include "model/PopulationSetup.h"

namespace quorvane::test {
namespace {

using WindowRobustness = WindowTest;

constexpr int ActionCount = 3000;

TEST_F(WindowRobustness, RandomActionsKeepTheModelSound) {
  std::mt19937 Random(20240613u);
  // Gives a number from 0 to N - 1, so N must be at least 1. The engine yields the same numbers
  // everywhere, but how the distribution maps them is up to the standard library, so an action's
  // number repeats a failure only with the same one.
  const auto Below = [&Random](int N) { return std::uniform_int_distribution<int>(0, N - 1)(Random); };
  const std::vector<std::optional<QString>> Replies = {QStringLiteral("y"), QStringLiteral("n"), QStringLiteral("N"),
                                                       QStringLiteral("no"), QString(), std::nullopt,
                                                       QStringLiteral("yes"), QStringLiteral(" n")};
  int Asked = 0;
  // The callback refers to locals of this test, so it must not be called once the test body has
  // ended.
  Form().SetInputQuery([&](const QString&, const QString&, const QString&) {
    ++Asked;
    return Replies[Below(static_cast<int>(Replies.size()))];
  });

  TForm1& F = Form();
  const std::vector<QWidget*> Passive = {F.InfoBox, F.MapBox,      F.ProcessBox,  F.Image1, F.Panel1, F.Label2,
                                         F.Label3,  F.StaticText1, F.StaticText2, F.Edit1,  F.Edit2,  F.Memo1,
                                         F.CheckBox1, F.Button1};
  const std::vector<TRadioGroup*> Groups = {F.RadioGroup1, F.RadioGroup2, F.RadioGroup3, F.RadioGroup4, F.RadioGroup5};
  const std::vector<QWidget*> Focusable = {F.BitBtn2, F.Button1, F.Edit1, F.Edit2, F.Memo1, F.CheckBox1};
  const std::vector<Qt::Key> Keys = {Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Up,     Qt::Key_Down,  Qt::Key_Left,
                                     Qt::Key_Right, Qt::Key_Space,   Qt::Key_Escape, Qt::Key_Return, Qt::Key_A};
  int Runs = 0;

  for (int Action = 0; Action < ActionCount; ++Action) {
    SCOPED_TRACE(Action);
    bool Ran = false;
    int LinesBefore = 0;
    // Out of 100 actions, about 25 click a control, 10 the background, 30 select an item, 20 press
    // a key, 2 start a run, 8 repaint or resize, and 5 end the window.
    const int Kind = Below(100);
    if (Kind < 25) {
      Click(Passive[Below(static_cast<int>(Passive.size()))]);
    } else if (Kind < 35) {
      QPoint Where;
      // Points are drawn until one has no child widget under it. The size is read anew each time
      // because other actions resize the window.
      do Where = QPoint(Below(F.width()), Below(F.height()));
      while (F.childAt(Where) != nullptr);
      QTest::mouseClick(&F, Qt::LeftButton, {}, Where);
      Settle();
    } else if (Kind < 65) {
      TRadioGroup* Group = Groups[Below(static_cast<int>(Groups.size()))];
      Select(Group, Below(Group->Count()));
    } else if (Kind < 85) {
      QWidget* Target = Below(2) == 0 ? Focusable[Below(static_cast<int>(Focusable.size()))]
                                      : static_cast<QWidget*>(Groups[Below(static_cast<int>(Groups.size()))]->Item(0));
      // Item 0 only stands for its group here. The focus goes to the selected item, as it would by
      // tabbing, since the others are no tab stops.
      if (auto* Item = qobject_cast<QRadioButton*>(Target)) {
        auto* Group = static_cast<TRadioGroup*>(Item->parentWidget());
        Target = Group->Item(Group->ItemIndex());
      }
      Target->setFocus(Qt::OtherFocusReason);
      // If the application has no focused widget, the key is sent to the target directly, so a
      // null widget never reaches keyClick.
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Target,
                      Keys[Below(static_cast<int>(Keys.size()))]);
      Settle();
    } else if (Kind < 87) {
      // The number of rounds must be set to 20 before the run, because earlier actions may have
      // chosen another and the checks below count on it.
      Select(F.RadioGroup1, 0);
      LinesBefore = static_cast<int>(LogLines().size());
      Click(F.BitBtn1);
      Ran = true;
      ++Runs;
    } else if (Kind < 95) {
      switch (Below(3)) {
        case 0: F.InfoBox->repaint(); break;
        case 1: F.update(); break;
        // The window becomes 862 to 1061 pixels wide and 672 to 871 high.
        default: F.resize(862 + Below(200), 672 + Below(200)); break;
      }
      Settle();
    } else {
      Click(F.BitBtn2);
      EXPECT_FALSE(F.isVisible());
    }
    // This stands outside the "End" branch because a key pressed on the focused BitBtn2 can hide
    // the window as well.
    if (!F.isVisible()) ShowAgain();

    const TModelState& S = State();
    ASSERT_EQ(S.VoterCount, WindowVoters);
    // Selecting a number of parties resets at once, so the model must agree with the group after
    // each action, not just after a run.
    ASSERT_EQ(S.PartyCount, PartiesForIndex(F.RadioGroup3->ItemIndex()));
    for (int p = 1; p <= S.PartyCount; ++p) {
      ASSERT_EQ(S.Parties[p].Id, p);
      ASSERT_TRUE(CellInGrid(S.Parties[p].X, S.Parties[p].Y)) << "party " << p;
    }
    if (Ran) {
      const QStringList Lines = LogLines();
      // The log grows from run to run, so only the difference counts: a line per party and round
      // and a closing one, with five parties 20 * 5 + 1 = 101.
      ASSERT_EQ(Lines.size(), LinesBefore + 20 * S.PartyCount + 1);
      ASSERT_EQ(Lines.last(), QStringLiteral("Normal End of Job"));
      ASSERT_EQ(F.Edit2->text(), QStringLiteral("20"));
    }
  }
  // With 2 in 100 actions starting a run, about 60 are expected, so these bounds only make sure
  // that the random stream really reached the runs and the questions.
  EXPECT_GT(Runs, 20);
  EXPECT_GT(Asked, 10);
}

}  // namespace
}  // namespace quorvane::test
