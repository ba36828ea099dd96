// The program where no display can be opened: one line saying so and status 1, not Qt's abort.
#include <QProcess>
#include <QProcessEnvironment>

#include "WindowFixture.h"
#include "ui/StartUp.h"

namespace quorvane::test {
namespace {

// Display goes into the child's environment only when it isn't empty, so the first case runs with
// DISPLAY missing altogether and the second with a name to try.
struct TNoDisplay {
  const char* Name;
  QString Display;  // empty: unset
};

TEST(StartUp, WithoutADisplayPrintsOneLineAndExitsWithStatusOne) {
  for (const TNoDisplay& Case : {TNoDisplay{"nothing set", QString()}, TNoDisplay{"no server there", ":97"}}) {
    SCOPED_TRACE(Case.Name);
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit the tests' own settings: TestMain.cpp puts
    // QT_QPA_PLATFORM=offscreen into this process, and with that the program would need no
    // display.
    for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) Environment.remove(QString::fromLatin1(Name));
    if (!Case.Display.isEmpty()) Environment.insert(QStringLiteral("DISPLAY"), Case.Display);
    QProcess Program;
    Program.setProcessEnvironment(Environment);
    Program.start(QStringLiteral(QUORVANE_PROGRAM), {});
    // Waits up to 60000 ms and ends the test on a timeout, since the exit status below means
    // nothing before the process has finished.
    ASSERT_TRUE(Program.waitForFinished(60000));
    EXPECT_EQ(Program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Program.exitCode(), 1);
    EXPECT_EQ(Program.readAllStandardError(), QByteArray(NoDisplayMessage) + '\n');
    EXPECT_TRUE(Program.readAllStandardOutput().isEmpty());
  }
}

}  // namespace
}  // namespace quorvane::test
