// Opening the application object. Qt ends a program that cannot reach a display with a fatal
// message and an abort; the program instead says so in one line and exits with status 1.
#pragma once

#include <QApplication>

#include <memory>

namespace quorvane {

// The one line printed when no display can be opened.
inline constexpr const char* NoDisplayMessage =
    "quorvane: cannot open a display; start it on an X11 or Wayland desktop (check DISPLAY or WAYLAND_DISPLAY)";

// The application object, or, where no display can be opened, NoDisplayMessage on stderr and the
// end of the program with status 1.
std::unique_ptr<QApplication> OpenApplication(int& Argc, char** Argv);

}  // namespace quorvane
