// The wait cursor for as long as the program holds its only thread: a run takes its whole click
// handler and the window takes no input until it ends, and the cursor says so. A scope object, so
// that the cursor comes back however the scope is left.
#pragma once

#include <QApplication>
#include <QCursor>

namespace quorvane {

class TBusyCursor {
 public:
  TBusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace quorvane
