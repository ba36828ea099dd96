// quorvane-layout: prints where each control of the main window lies, one line per control:
// its name, then left, top, width and height in pixels of the window's client area. Scripts that
// drive the program from outside (scripts/screenshot.sh) take their click positions from here
// rather than from numbers of their own, so they follow the layout wherever it moves. The window
// is made as the program makes it, on Qt's offscreen platform unless another one is chosen, and
// never shown.
#include <QApplication>
#include <QWidget>

#include <cstdio>

#include "Form1.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication Application(argc, argv);
  quorvane::TForm1 Form1;
  for (const QWidget* Control : Form1.findChildren<QWidget*>()) {
    const QString Name = Control->objectName();
    // Qt names some widgets of its own, such as a scroll area's parts, beginning with "qt_".
    if (Name.isEmpty() || Name.startsWith(QLatin1String("qt_")) || Control->window() != &Form1) continue;
    const QPoint Corner = Control->mapTo(&Form1, QPoint(0, 0));
    std::printf("%s %d %d %d %d\n", qPrintable(Name), Corner.x(), Corner.y(), Control->width(),
                Control->height());
  }
  return 0;
}
