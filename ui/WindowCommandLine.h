// The window program's own command line: --help and --version, answered before the application
// object is made, so that both work without a display (a packager's or a user's first check);
// anything else the program does not know is refused with one line and status 2 rather than
// silently opening the window. Qt's own options (-platform, -display, -style, ...) are let through
// for the application object to take.
#pragma once

#include <QStringList>

#include <string>

namespace quorvane {

struct TWindowCommandLine {
  enum class TAction { OpenWindow, PrintHelp, PrintVersion, Refuse };
  TAction Action = TAction::OpenWindow;
  // For Refuse: the one line to print (without a newline).
  std::string Message;
};

// Reads the arguments after the program's name.
TWindowCommandLine ReadWindowCommandLine(const QStringList& Arguments);

// What --help prints.
std::string WindowHelpText();
// What --version prints: the program, its version and the commit it was built from.
std::string WindowVersionText();

// Answers --help, --version and unknown options with their output and ends the program (status 0,
// 0 and 2); returns when the window is to be opened.
void AnswerWindowCommandLine(int Argc, char** Argv);

}  // namespace quorvane
