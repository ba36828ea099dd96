// The window's default button and the Enter key, as a desktop dialog has them: Enter presses the
// focused push button if there is one, and otherwise the default button, whenever the focused
// control leaves the key alone. A control that takes Enter itself (a multi-line edit) keeps it,
// because only key presses that no control accepted reach the window. Escape is left alone. The
// button that Enter would press is drawn as the default one.
#pragma once

#include <QObject>

class QPushButton;
class QWidget;

namespace quorvane {

class TDefaultButton : public QObject {
 public:
  // Watches the key presses that reach Form.
  TDefaultButton(QWidget* Form, QPushButton* Default);

  // The button that Enter presses now.
  QPushButton* Current() const;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ShowCurrent();

  QWidget* Form;
  QPushButton* Default;
};

}  // namespace quorvane
