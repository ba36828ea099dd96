// Qt passes a key press that the focused widget ignores on to its parents; line edits, radio
// buttons, check boxes and push buttons outside a dialog all ignore Enter, so it arrives here.
#include "DefaultButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace quorvane {

TDefaultButton::TDefaultButton(QWidget* Form, QAbstractButton* Default) : QObject(Form), Form(Form), Default(Default) {
  Form->installEventFilter(this);
}

bool TDefaultButton::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched != Form || Event->type() != QEvent::KeyPress) return false;
  const auto* Key = static_cast<QKeyEvent*>(Event);
  if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter) return false;
  if (auto* Focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
      Focused != nullptr && Form->isAncestorOf(Focused) && Focused->isEnabled()) {
    Focused->click();
  } else if (Default->isEnabled()) {
    Default->click();
  }
  return true;
}

}  // namespace quorvane
