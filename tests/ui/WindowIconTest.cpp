// The window's icon: without a theme that has the program's icon, the bundled one, which holds
// every size the package installs, pixel for pixel what the artwork code draws.
#include <QApplication>
#include <QImage>

#include "WindowFixture.h"
#include "ui/WindowIcon.h"
#include "ui/artwork/Icon.h"

namespace quorvane::test {
namespace {

TEST(WindowIcon, WithoutAThemeIconTheBundledOneHasEverySize) {
  const QString SavedTheme = QIcon::themeName();
  QIcon::setThemeName(QStringLiteral("quorvane-test-no-such-theme"));
  const QIcon Icon = WindowIcon();
  QIcon::setThemeName(SavedTheme);
  ASSERT_FALSE(Icon.isNull());
  QList<QSize> Expected;
  for (const int Size : IconSizes) Expected.append(QSize(Size, Size));
  EXPECT_EQ(Icon.availableSizes(), Expected);
  for (const int Size : IconSizes) {
    SCOPED_TRACE(Size);
    const QImage Image = Icon.pixmap(QSize(Size, Size)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(Image, quorvane::Icon(Size).convertToFormat(QImage::Format_ARGB32));
  }
}

}  // namespace
}  // namespace quorvane::test
