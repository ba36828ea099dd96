// The Qt tests need one QGuiApplication for fonts and images. It is made when the tests start, not
// when they are only listed, so listing them needs no display; the offscreen platform is chosen
// unless the environment names another.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include <memory>

namespace {

class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int ArgumentCount = 1;
    static char Name[] = "quorvane_qt_tests";
    static char* Arguments[] = {Name, nullptr};
    Application = std::make_unique<QGuiApplication>(ArgumentCount, Arguments);
  }
  void TearDown() override { Application.reset(); }

 private:
  std::unique_ptr<QGuiApplication> Application;
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new TQtEnvironment);
  return RUN_ALL_TESTS();
}
