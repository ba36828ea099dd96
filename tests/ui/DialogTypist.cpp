// The dialog runs its own modal loop inside the click that opened it, so the typist looks for it
// from a timer of that loop. The keys go to the dialog's line edit as QTest sends them: what the
// edit leaves alone (Enter, Escape) passes on to the dialog, as a real key press would.
#include "DialogTypist.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace quorvane::test {

namespace {

constexpr const char* AnsweredProperty = "quorvaneAnswered";
constexpr const char* WaitedProperty = "quorvaneWaited";
constexpr int MaxWaits = 400;  // polls of 5 ms: two seconds

}  // namespace

TDialogTypist::TDialogTypist(const std::vector<TTypedAnswer>& Given) : Answers(Given.begin(), Given.end()) {
  connect(&Poll, &QTimer::timeout, this, &TDialogTypist::Answer);
  Poll.start(5);
}

void TDialogTypist::Answer() {
  auto* Dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
  if (Dialog == nullptr || !Dialog->isVisible() || Dialog->property(AnsweredProperty).toBool()) return;
  auto* Edit = Dialog->findChild<QLineEdit*>();
  // The dialog gets the focus when the window system activates it, a moment after it shows; on a
  // busy machine that can take a few polls. Only a dialog that never focuses its edit counts.
  const int Waited = Dialog->property(WaitedProperty).toInt();
  if ((Edit == nullptr || QApplication::focusWidget() != Edit) && Waited < MaxWaits) {
    Dialog->setProperty(WaitedProperty, Waited + 1);
    return;
  }
  Dialog->setProperty(AnsweredProperty, true);
  ++ShownCount;
  TTypedAnswer Typed{QString(), Qt::Key_Escape};
  if (!Answers.empty()) {
    Typed = Answers.front();
    Answers.pop_front();
  }
  if (Edit == nullptr || QApplication::focusWidget() != Edit) ++EditNotFocusedCount;
  QWidget* Target = Edit != nullptr ? static_cast<QWidget*>(Edit) : Dialog;
  if (!Typed.Text.isEmpty()) {
    QTest::keyClick(Target, Qt::Key_A, Qt::ControlModifier);  // select the default, to type over it
    QTest::keyClicks(Target, Typed.Text);
  }
  if (Typed.Key != Qt::Key_Escape) {
    auto* Buttons = Dialog->findChild<QDialogButtonBox*>();
    QPushButton* Ok = Buttons != nullptr ? Buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (Ok == nullptr || !Ok->isDefault()) ++NotDefaultCount;
  }
  QTest::keyClick(Target, Typed.Key, Typed.Key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
  if (Dialog->isVisible()) {
    ++StuckCount;
    Dialog->reject();
  }
}

}  // namespace quorvane::test
