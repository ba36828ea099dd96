// While the application object is being made, Qt's messages are held back: a platform plugin that
// cannot reach its display first warns and then reports a fatal error, and of all that the user
// gets the one line. If the object is made, the held messages go out as they would have.
// Without DISPLAY, WAYLAND_DISPLAY and an explicit QT_QPA_PLATFORM there is nothing to try.
#include "StartUp.h"

#include "WindowIcon.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace quorvane {

namespace {

struct THeldMessage {
  QtMsgType Type;
  const char* File;
  int Line;
  const char* Function;
  const char* Category;
  QString Text;
};

std::vector<THeldMessage>& HeldMessages() {
  static std::vector<THeldMessage> Messages;
  return Messages;
}

[[noreturn]] void NoDisplay() {
  std::fprintf(stderr, "%s\n", NoDisplayMessage);
  std::fflush(stderr);
  std::_Exit(1);
}

void HoldMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  if (Type == QtFatalMsg) NoDisplay();
  HeldMessages().push_back({Type, Context.file, Context.line, Context.function, Context.category, Text});
}

bool Unset(const char* Name) { return qEnvironmentVariableIsEmpty(Name); }

}  // namespace

std::unique_ptr<QApplication> OpenApplication(int& Argc, char** Argv) {
  if (Unset("QT_QPA_PLATFORM") && Unset("DISPLAY") && Unset("WAYLAND_DISPLAY")) NoDisplay();
  const QtMessageHandler Previous = qInstallMessageHandler(HoldMessage);
  auto Application = std::make_unique<QApplication>(Argc, Argv);
  qInstallMessageHandler(Previous);
  for (const THeldMessage& Held : HeldMessages())
    qt_message_output(Held.Type, QMessageLogContext(Held.File, Held.Line, Held.Function, Held.Category), Held.Text);
  HeldMessages().clear();
  // Lets desktop shells match the window to its menu entry and icon (Wayland's app id).
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.quorvane.Quorvane"));
  // And the icon X11 taskbars read from the window itself (_NET_WM_ICON).
  QApplication::setWindowIcon(WindowIcon());
  return Application;
}

}  // namespace quorvane
