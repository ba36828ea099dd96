// "Change": asked again while the answer begins with "n" or "N", a cancel counting as the default
// "y", and nothing else changing. Two tests answer the real dialog, one of them with the keys a
// person presses: the answer typed over the default, then Enter or Escape in the line edit.
#include <QApplication>
#include <QInputDialog>
#include <QTest>
#include <QTimer>

#include "DialogTypist.h"
#include "WindowFixture.h"

namespace quorvane::test {
namespace {

using WindowChange = WindowTest;

// Clicks "Change" and checks how many questions follow, then that the population, the memo,
// "Edit2", the chosen "Rounds" item and the window's visibility are as before. The first test
// scripts the replies through the fixture's Answers and counts them in Questions. The other two
// install DialogInputQuery, so the click runs a real modal dialog and returns after the last one
// has closed. Whatever answers it, a timer or a TDialogTypist, must therefore be running before
// the click.
struct TAnswers {
  const char* Name;
  std::vector<std::optional<QString>> Given;
  // The "n" answers plus the one that ends the asking: "n, then cancel" gives 2, because the
  // cancel counts as "y" and stops it.
  int Asked;
};

TEST_F(WindowChange, AsksAgainOnlyWhileTheAnswerBeginsWithN) {
  const std::vector<TAnswers> Cases = {
      {"n, N, y", {QStringLiteral("n"), QStringLiteral("N"), QStringLiteral("y")}, 3},
      {"cancel", {std::nullopt}, 1},
      {"no, No, yes", {QStringLiteral("no"), QStringLiteral("No"), QStringLiteral("yes")}, 3},
      {"n, then cancel", {QStringLiteral("n"), std::nullopt}, 2},
      {"empty", {QString()}, 1},
      {"blank before n", {QStringLiteral(" n")}, 1},
      {"nope, Y", {QStringLiteral("nope"), QStringLiteral("Y")}, 2},
      {"x", {QStringLiteral("x")}, 1},
  };
  const TPopulation Start = Population();
  for (const TAnswers& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Queue and counter belong to the fixture and outlast a pass of the loop, so both are set
    // again for each case. An empty queue afterwards shows that the click used up the whole
    // script.
    Answers.assign(Case.Given.begin(), Case.Given.end());
    Questions = 0;
    Click(Form().Button1);
    EXPECT_EQ(Questions, Case.Asked);
    EXPECT_TRUE(Answers.empty());
  }
  EXPECT_EQ(Population(), Start);
  EXPECT_TRUE(Form().Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(Form().Edit2->text().isEmpty());
  EXPECT_EQ(Form().RadioGroup1->ItemIndex(), 1);
  EXPECT_TRUE(Form().isVisible());
}

TEST_F(WindowChange, TheRealDialogHasItsCaptionPromptAndDefault) {
  Form().SetInputQuery(DialogInputQuery(&Form()));
  std::vector<QString> Seen;
  QTimer Answerer;
  // First an "n" typed over the default, then a cancel.
  QObject::connect(&Answerer, &QTimer::timeout, [&Seen] {
    auto* Dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    if (Dialog == nullptr || !Dialog->isVisible()) return;
    Seen.push_back(Dialog->windowTitle() + QLatin1Char('|') + Dialog->labelText() + QLatin1Char('|') + Dialog->textValue());
    // The size of Seen tells the dialogs apart: 1 is the first, answered "n", and 2 the second,
    // cancelled. The second entry must show "y" again, so the rejected "n" is not carried over as
    // the default.
    if (Seen.size() == 1) {
      Dialog->setTextValue(QStringLiteral("n"));
      Dialog->accept();
    } else {
      Dialog->reject();
    }
  });
  Answerer.start(10);
  QTest::mouseClick(Form().Button1, Qt::LeftButton);
  Answerer.stop();
  const QString Expected = QStringLiteral("Input|Above Definitions Correct ? [y/n]: |y");
  EXPECT_EQ(Seen, (std::vector<QString>{Expected, Expected}));
}

struct TTypedAnswers {
  const char* Name;
  std::vector<TTypedAnswer> Typed;
  int Asked;
};

TEST_F(WindowChange, EnterInTheDialogConfirmsTheTypedAnswerAndEscapeCancels) {
  const std::vector<TTypedAnswers> Cases = {
      {"n, N, y with Return and keypad Enter",
       {{QStringLiteral("n"), Qt::Key_Return}, {QStringLiteral("N"), Qt::Key_Enter}, {QStringLiteral("y"), Qt::Key_Return}},
       3},
      {"Escape", {{QString(), Qt::Key_Escape}}, 1},
  };
  Form().SetInputQuery(DialogInputQuery(&Form()));
  const TPopulation Start = Population();
  for (const TTypedAnswers& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // One typist per case: its counters start at zero and its poll timer ends with the pass,
    // before the next typist starts looking for dialogs.
    TDialogTypist Typist(Case.Typed);
    Click(Form().Button1);
    EXPECT_EQ(Typist.Shown(), Case.Asked);
    EXPECT_EQ(Typist.Left(), 0u);
    EXPECT_EQ(Typist.Stuck(), 0) << "a dialog stayed open after its last key";
    EXPECT_EQ(Typist.NotDefault(), 0) << "OK is not the dialog's default button";
    EXPECT_EQ(Typist.EditNotFocused(), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  EXPECT_EQ(Population(), Start);
  EXPECT_TRUE(Form().Memo1->toPlainText().isEmpty());
  EXPECT_TRUE(Form().Edit2->text().isEmpty());
  EXPECT_EQ(Form().RadioGroup1->ItemIndex(), 1);
  EXPECT_TRUE(Form().isVisible());
}

}  // namespace
}  // namespace quorvane::test
