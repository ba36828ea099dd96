// Memo1, the log: a multi-line edit with both scroll bars and no wrapping, in which Tab moves on
// to the next control. Its frame is drawn as the style draws a one-line edit's frame, so that it
// shows the same focus cue as Edit1 and Edit2 when the focus reaches it.
#pragma once

#include <QPlainTextEdit>

namespace quorvane {

class TMemo : public QPlainTextEdit {
 public:
  explicit TMemo(QWidget* Parent);
};

}  // namespace quorvane
