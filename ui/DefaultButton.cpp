// Qt passes a key press that the focused widget ignores on to its parents; line edits, radio
// buttons, check boxes and push buttons outside a dialog all ignore Enter, so it arrives here.
// A push button marked default takes Enter itself while it has the focus, which presses the same
// button this filter would.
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
  auto* Focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
  if (Focused != nullptr && Form->isAncestorOf(Focused) && Focused->isEnabled()) return Focused;
  return Default;
}

void TDefaultButton::ShowCurrent() {
  QPushButton* Pressed = Current();
  for (QPushButton* Button : Form->findChildren<QPushButton*>()) Button->setDefault(Button == Pressed);
}

bool TDefaultButton::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != Form || Event->type() != QEvent::KeyPress) return false;
  const auto* Key = static_cast<QKeyEvent*>(Event);
  if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter) return false;
  if (QPushButton* Pressed = Current(); Pressed->isEnabled()) Pressed->click();
  return true;
}

}  // namespace quorvane
