// Answers the window's input dialogs with the keys a person presses: each dialog that opens gets
// the next answer typed over its default in the line edit, then the key that ends it (Return,
// keypad Enter or Escape). With no answer left it gets Escape. A dialog that stays open after its
// last key is counted and closed, so that a test of a broken dialog fails instead of hanging.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstddef>
#include <deque>
#include <vector>

namespace quorvane::test {

struct TTypedAnswer {
  QString Text;  // typed over the default; nothing typed when empty
  Qt::Key Key;   // Qt::Key_Return, Qt::Key_Enter (keypad) or Qt::Key_Escape
};

class TDialogTypist : public QObject {
 public:
  explicit TDialogTypist(const std::vector<TTypedAnswer>& Answers);

  // Dialogs that opened.
  int Shown() const { return ShownCount; }
  // Answers not used.
  std::size_t Left() const { return Answers.size(); }
  // Dialogs still open after their last key.
  int Stuck() const { return StuckCount; }
  // Dialogs confirmed by Enter while OK was not their default button.
  int NotDefault() const { return NotDefaultCount; }
  // Dialogs whose line edit did not hold the focus when the typing began.
  int EditNotFocused() const { return EditNotFocusedCount; }

 private:
  void Answer();

  std::deque<TTypedAnswer> Answers;
  QTimer Poll;
  int ShownCount = 0;
  int StuckCount = 0;
  int NotDefaultCount = 0;
  int EditNotFocusedCount = 0;
};

}  // namespace quorvane::test
