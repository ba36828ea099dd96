// quorvane: --help and --version (answered without a display), the application object, the one
// window, the event loop until that window closes.
#include "Form1.h"
#include "StartUp.h"
#include "WindowCommandLine.h"

int main(int argc, char** argv) {
  quorvane::AnswerWindowCommandLine(argc, argv);
  const auto Application = quorvane::OpenApplication(argc, argv);
  quorvane::TForm1 Form1;
  Form1.show();
  return Application->exec();
}
