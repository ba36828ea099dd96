// The window program's command line: --help and --version answer without a display, unknown
// options and arguments are refused with one line and status 2, and Qt's own options still reach
// the application object.
#include <QProcess>
#include <QProcessEnvironment>

#include "WindowFixture.h"
#include "output/BuildInfo.h"
#include "ui/StartUp.h"
#include "ui/WindowCommandLine.h"

namespace quorvane::test {
namespace {

using TAction = TWindowCommandLine::TAction;

// One command line and what the reader must make of it. Message is compared in every case, so the
// empty string on the other actions checks that they carry no message.
struct TLineCase {
  QStringList Arguments;
  TAction Action;
  const char* Message;  // for Refuse
};

TEST(WindowCommandLine, ReadsItsOwnOptionsAndLetsQtsThrough) {
  // The order of options doesn't decide: help wins although --version comes first. A Qt option
  // with a separate value uses up the next argument, so "offscreen" isn't taken for a file, while
  // a final -platform has nothing left to use up. Control characters come back as visible text,
  // the line break as the two characters \n and the escape byte as the four characters \x1b, which
  // keeps each refusal on one line.
  const TLineCase Cases[] = {
      {{}, TAction::OpenWindow, ""},
      {{"--help"}, TAction::PrintHelp, ""},
      {{"-h"}, TAction::PrintHelp, ""},
      {{"--version"}, TAction::PrintVersion, ""},
      {{"-v"}, TAction::PrintVersion, ""},
      {{"--version", "--help"}, TAction::PrintHelp, ""},
      {{"-platform", "offscreen"}, TAction::OpenWindow, ""},
      {{"--platform=offscreen", "-style", "fusion", "-reverse"}, TAction::OpenWindow, ""},
      {{"-platform", "offscreen", "--version"}, TAction::PrintVersion, ""},
      {{"--bogus"}, TAction::Refuse, "quorvane: unknown option 'bogus'; see quorvane --help"},
      {{"-x"}, TAction::Refuse, "quorvane: unknown option 'x'; see quorvane --help"},
      {{"--help=yes"}, TAction::Refuse, "quorvane: unexpected value after '--help'; see quorvane --help"},
      {{"-platform"}, TAction::Refuse, "quorvane: missing value after '-platform'; see quorvane --help"},
      {{"run.csv"}, TAction::Refuse,
       "quorvane: unexpected argument 'run.csv'; the program takes no files; see quorvane --help"},
      {{"no\nsuch.csv"}, TAction::Refuse,
       "quorvane: unexpected argument 'no\\nsuch.csv'; the program takes no files; see quorvane --help"},
      {{"--bo\x1b[2Jgus"}, TAction::Refuse, "quorvane: unknown option 'bo\\x1b[2Jgus'; see quorvane --help"},
  };
  for (const TLineCase& Case : Cases) {
    SCOPED_TRACE(qPrintable(Case.Arguments.join(QLatin1Char(' '))));
    const TWindowCommandLine Line = ReadWindowCommandLine(Case.Arguments);
    EXPECT_EQ(Line.Action, Case.Action);
    EXPECT_EQ(Line.Message, Case.Message);
  }
}

// One run of the real program with its exact expected output. An empty Out or Err is checked too,
// so an answer on the wrong stream fails the case.
struct TProgramCase {
  QStringList Arguments;
  int Status;
  QByteArray Out;
  QByteArray Err;
};

// The program itself, with no display at all: the answers come before any attempt to open one.
TEST(WindowCommandLine, TheProgramAnswersWithoutADisplay) {
  const std::string Version = WindowVersionText();
  // The last case, without arguments, is the counter-check: it ends with status 1 and the
  // no-display message, which shows that the environment built below really offers no display and
  // that the three answers above it came without one.
  const TProgramCase Cases[] = {
      {{"--help"}, 0, QByteArray::fromStdString(WindowHelpText()), {}},
      {{"--version"}, 0, QByteArray::fromStdString(Version), {}},
      {{"--bogus"}, 2, {}, "quorvane: unknown option 'bogus'; see quorvane --help\n"},
      {{}, 1, {}, QByteArray(NoDisplayMessage) + '\n'},
  };
  // The expected text comes from the same function the program is compared with, so its form is
  // checked separately here. Searching backwards from position 0 can only match at the very start,
  // which makes this a "begins with" test.
  EXPECT_EQ(Version.rfind("quorvane " + std::string(ProgramVersion()) + "\ncommit: ", 0), 0u) << Version;
  for (const TProgramCase& Case : Cases) {
    SCOPED_TRACE(qPrintable(Case.Arguments.join(QLatin1Char(' '))));
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go as well, because TestMain.cpp may have set it to offscreen for
    // this process and the child starts from a copy of that environment.
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) Environment.remove(QString::fromLatin1(Name));
    QProcess Program;
    Program.setProcessEnvironment(Environment);
    Program.start(QStringLiteral(QUORVANE_PROGRAM), Case.Arguments);
    ASSERT_TRUE(Program.waitForFinished(60000));
    EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Program.exitCode(), Case.Status);
    EXPECT_EQ(Program.readAllStandardOutput(), Case.Out);
    EXPECT_EQ(Program.readAllStandardError(), Case.Err);
  }
}

}  // namespace
}  // namespace quorvane::test
