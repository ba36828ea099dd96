// The keyboard as the window's default button and a desktop dialog's Tab order make it: Enter
// presses the focused push button, makes a new line in the memo and presses "End" everywhere else;
// Escape does nothing; Tab visits the controls in the layout's order, one stop per radio group.
// Enter also reaches the window the way the window system sends it, to the window rather than to a
// widget, and while the window is not active: without a window manager nothing activates it at
// start-up, nor again after its dialog closes.
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QWindow>

#include "DialogTypist.h"
#include "WindowFixture.h"

namespace quorvane::test {
namespace {

using WindowKeyboard = WindowTest;

void Focus(QWidget* Widget) {
  Widget->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), Widget);
}

QRadioButton* Selected(TRadioGroup* Group) { return Group->Item(Group->ItemIndex()); }

TEST_F(WindowKeyboard, EnterInAControlThatLeavesItAlonePressesEnd) {
  const std::vector<std::pair<const char*, QWidget*>> Places = {
      {"Dstribution", Selected(Form().RadioGroup2)}, {"N of Parties", Selected(Form().RadioGroup3)},
      {"Rounds", Selected(Form().RadioGroup1)},      {"Popularity", Selected(Form().RadioGroup4)},
      {"Noname", Selected(Form().RadioGroup5)},      {"Trace", Form().CheckBox1},
      {"Edit1", Form().Edit1},                       {"Edit2", Form().Edit2},
      {"End", Form().BitBtn2},
  };
  for (const Qt::Key Key : {Qt::Key_Return, Qt::Key_Enter}) {
    for (const auto& [Name, Place] : Places) {
      SCOPED_TRACE(Name);
      Focus(Place);
      QTest::keyClick(Place, Key);
      EXPECT_FALSE(Form().isVisible());
      ShowAgain();
    }
  }
  EXPECT_EQ(Questions, 0);
  EXPECT_TRUE(Form().Memo1->toPlainText().isEmpty());
}

TEST_F(WindowKeyboard, EnterAfterAClickOnARadioItemClosesTheWindow) {
  Select(Form().RadioGroup4, 1);
  ASSERT_EQ(QApplication::focusWidget(), Form().RadioGroup4->Item(1));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(Form().isVisible());
}

TEST_F(WindowKeyboard, EnterOnStartRunsOnChangeAsksAndInTheMemoMakesANewLine) {
  Select(Form().RadioGroup3, 0);
  Select(Form().RadioGroup1, 0);
  Focus(Form().BitBtn1);
  QTest::keyClick(Form().BitBtn1, Qt::Key_Return);
  EXPECT_EQ(LogLines().size(), 41);
  EXPECT_TRUE(Form().isVisible());

  Focus(Form().Button1);
  QTest::keyClick(Form().Button1, Qt::Key_Enter);
  EXPECT_EQ(Questions, 1);

  Focus(Form().Memo1);
  Form().Memo1->moveCursor(QTextCursor::End);
  QTest::keyClick(Form().Memo1, Qt::Key_Return);
  EXPECT_EQ(Form().Memo1->blockCount(), 42);
  EXPECT_TRUE(Form().isVisible());
}

TEST_F(WindowKeyboard, EnterRightAfterStartUpStartsARun) {
  Select(Form().RadioGroup3, 0);
  Select(Form().RadioGroup1, 0);
  Focus(Form().BitBtn1);  // where the focus is at start
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(LogLines().size(), 41);
  EXPECT_EQ(LogLines().last(), QStringLiteral("Normal End of Job"));
}

// An Enter pressed on the keyboard: the window system hands it to the window, and Qt to the
// window's focus widget.
void PressEnterOnTheWindow(QWidget& Window) {
  ASSERT_NE(Window.windowHandle(), nullptr);
  QTest::keyClick(Window.windowHandle(), Qt::Key_Return);
  Settle();
}

// The window as it stands with no window manager: shown, but never made the active window.
void Deactivate() {
  QApplication::setActiveWindow(nullptr);
  Settle();
  ASSERT_EQ(QApplication::activeWindow(), nullptr);
  ASSERT_EQ(QApplication::focusWidget(), nullptr);
}

TEST(WindowKeyboardAtStartUp, EnterBeforeTheWindowIsEverActivatedStartsARun) {
  TForm1 Form;
  Form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  Deactivate();
  ASSERT_EQ(Form.focusWidget(), Form.BitBtn1) << "the focus at start";

  PressEnterOnTheWindow(Form);
  EXPECT_TRUE(Form.isVisible());
  const QStringList Lines = Form.Memo1->toPlainText().split(QLatin1Char('\n'));
  ASSERT_EQ(Lines.size(), 50 * 5 + 1) << "one run of the start-up settings: 50 rounds, five parties";
  EXPECT_EQ(Lines.last(), QStringLiteral("Normal End of Job"));
  EXPECT_EQ(Form.Edit2->text(), QStringLiteral("50"));
}

TEST_F(WindowKeyboard, EnterAfterTheDialogWasClosedWithEscapeAsksAgain) {
  Form().SetInputQuery(DialogInputQuery(&Form()));
  TDialogTypist Typist({{QString(), Qt::Key_Escape}, {QString(), Qt::Key_Escape}});
  Click(Form().Button1);
  ASSERT_EQ(Typist.Shown(), 1);
  ASSERT_EQ(Form().focusWidget(), Form().Button1) << "the focus stays on Change";

  PressEnterOnTheWindow(Form());
  EXPECT_EQ(Typist.Shown(), 2) << "Enter pressed Change";
  EXPECT_TRUE(Form().isVisible());

  // The same with the window left inactive after the dialog, as with no window manager.
  Deactivate();
  ASSERT_EQ(Form().focusWidget(), Form().Button1);
  PressEnterOnTheWindow(Form());
  EXPECT_EQ(Typist.Shown(), 3);
  EXPECT_TRUE(Form().isVisible());
  EXPECT_EQ(Typist.Stuck(), 0);
  EXPECT_EQ(Questions, 0) << "only the real dialog asked";
}

TEST_F(WindowKeyboard, TheButtonThatEnterWouldPressIsDrawnAsTheDefault) {
  struct TCase {
    QWidget* Focused;
    QPushButton* Marked;
  };
  for (const TCase& Case : std::vector<TCase>{{Form().BitBtn1, Form().BitBtn1},
                                              {Form().Edit1, Form().BitBtn2},
                                              {Form().Button1, Form().Button1},
                                              {Form().Memo1, Form().BitBtn2},
                                              {Selected(Form().RadioGroup3), Form().BitBtn2}}) {
    Focus(Case.Focused);
    for (QPushButton* Button : {Form().BitBtn1, Form().BitBtn2, Form().Button1})
      EXPECT_EQ(Button->isDefault(), Button == Case.Marked) << Button->text().toStdString();
  }
}

TEST_F(WindowKeyboard, SpacePressesTheFocusedButton) {
  Focus(Form().Button1);
  QTest::keyClick(Form().Button1, Qt::Key_Space);
  EXPECT_EQ(Questions, 1);
}

TEST_F(WindowKeyboard, EscapeDoesNothingAnywhere) {
  const TPopulation Start = Population();
  for (QWidget* Place : std::initializer_list<QWidget*>{
           Form().BitBtn1, Form().BitBtn2, Form().Button1, Selected(Form().RadioGroup2), Selected(Form().RadioGroup1),
           Form().CheckBox1, Form().Edit1, Form().Edit2, Form().Memo1}) {
    Focus(Place);
    QTest::keyClick(Place, Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(Form().isVisible());
  }
  EXPECT_EQ(Population(), Start);
  EXPECT_EQ(Questions, 0);
  EXPECT_TRUE(Form().Memo1->toPlainText().isEmpty());
}

TEST_F(WindowKeyboard, TabVisitsTheControlsInTheLayoutsOrder) {
  Select(Form().RadioGroup2, 2);  // "Flat": Tab stops at the selected item, whichever it is
  Focus(Form().BitBtn1);
  const std::vector<QWidget*> Order = {
      Form().BitBtn2,          Form().RadioGroup2->Item(2), Form().RadioGroup3->Item(2), Form().Edit1,
      Form().Edit2,            Form().Memo1,                Form().RadioGroup1->Item(1), Form().Button1,
      Form().RadioGroup4->Item(0), Form().RadioGroup5->Item(0), Form().CheckBox1,           Form().BitBtn1,
  };
  for (QWidget* Next : Order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Next) << QApplication::focusWidget()->metaObject()->className();
  }
  for (auto Back = Order.rbegin() + 1; Back != Order.rend(); ++Back) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), *Back);
  }
}

}  // namespace
}  // namespace quorvane::test
