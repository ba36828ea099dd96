// Without a display the offscreen platform is chosen, unless the user chose a platform already.
// The application made here lives until the process ends: Qt keeps global state tied to it, and
// arrays handed out earlier never depend on it.
#include "GuiApplication.h"

#include "qtcanvas/QtMessages.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <clocale>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>

namespace quorvane {

namespace {

bool HasDisplay() {
  for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* Value = std::getenv(Name);
    if (Value != nullptr && *Value != '\0') return true;
  }
  return false;
}

}  // namespace

void EnsureGuiApplication() {
  static std::mutex Lock;
  const std::lock_guard<std::mutex> Guard(Lock);
  if (QCoreApplication* Existing = QCoreApplication::instance()) {
    if (qobject_cast<QGuiApplication*>(Existing) == nullptr)
      throw std::runtime_error("the process has a Qt application without a GUI; pictures need a QGuiApplication");
    return;
  }
  FilterQtRuntimeDirNote();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !HasDisplay()) qputenv("QT_QPA_PLATFORM", "offscreen");
  const char* Before = std::setlocale(LC_NUMERIC, nullptr);
  const std::string NumericLocale = Before != nullptr ? Before : "C";
  static int Argc = 1;
  static char Name[] = "quorvane";
  static char* Argv[] = {Name, nullptr};
  new QGuiApplication(Argc, Argv);  // lives as long as the process
  std::setlocale(LC_NUMERIC, NumericLocale.c_str());
}

}  // namespace quorvane
