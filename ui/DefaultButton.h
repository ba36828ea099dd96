// The window's default button and the Enter key, as a desktop dialog has them: Enter presses the
// focused push button if there is one, and otherwise the default button, whenever the focused
// control leaves the key alone. A control that takes Enter itself (a multi-line edit) keeps it,
// because only key presses that no control accepted reach the window. Escape is left alone. The
// button that Enter would press is drawn as the default one.
//
// "Focused" means the window's own focus widget, the one Qt hands the window's key presses to,
// not the application's: a window that the window system never activated (no window manager, or
// a dialog that has just closed) still sends its keys to that widget, while the application then
// reports no focus at all. Buttons of other windows, such as a dialog owned by this one, are left
// alone: the dialog keeps its own default button.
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
