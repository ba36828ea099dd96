// Qt passes a key press that the focused widget ignores on to its parents; line edits, radio
// buttons, check boxes and push buttons outside a dialog all ignore Enter, so it arrives here.
// A push button marked default takes Enter itself while it has the focus, which presses the same
// button this filter would. The marks are brought up to date whenever the focus may have moved:
// the application's focus changes only in an active window, so the window's showing, its
// activation and every Enter also refresh them.
#include "DefaultButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace quorvane {

TDefaultButton::TDefaultButton(QWidget* Form, QPushButton* Default) : QObject(Form), Form(Form), Default(Default) {
  Form->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &TDefaultButton::ShowCurrent);
  ShowCurrent();
}

QPushButton* TDefaultButton::Current() const {
  QWidget* Window = Form->window();
  auto* Focused = qobject_cast<QPushButton*>(Window->focusWidget());
  if (Focused != nullptr && Focused->window() == Window && Form->isAncestorOf(Focused) && Focused->isEnabled())
    return Focused;
  return Default;
}

namespace {

// Marks the push buttons under Parent, without descending into other windows: a dialog owned by
// the window keeps its own default button, and the focus changes that a dialog's destruction
// reports arrive while its children are being deleted, so its subtree must not even be walked.
void MarkButtons(const QObject* Parent, const QPushButton* Pressed) {
  for (QObject* Child : Parent->children()) {
    auto* Widget = qobject_cast<QWidget*>(Child);
    if (Widget == nullptr || Widget->isWindow()) continue;
    if (auto* Button = qobject_cast<QPushButton*>(Widget)) Button->setDefault(Button == Pressed);
    MarkButtons(Widget, Pressed);
  }
}

}  // namespace

void TDefaultButton::ShowCurrent() { MarkButtons(Form, Current()); }

bool TDefaultButton::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != Form) return false;
  switch (Event->type()) {
    case QEvent::Show:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: ShowCurrent(); return false;
    case QEvent::KeyPress: break;
    default: return false;
  }
  const auto* Key = static_cast<QKeyEvent*>(Event);
  if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter) return false;
  ShowCurrent();
  if (QPushButton* Pressed = Current(); Pressed->isEnabled()) Pressed->click();
  return true;
}

}  // namespace quorvane
