// The bundled pictures are the files the package installs (packaging/icons/), compiled in as Qt
// resources, so the two can never differ; each size is added as it is, never scaled.
#include "WindowIcon.h"

#include <QString>

#include "ui/artwork/Icon.h"

namespace quorvane {

namespace {
const QString AppId = QStringLiteral("io.github.quorvane.Quorvane");
}  // namespace

QIcon BundledWindowIcon() {
  QIcon Icon;
  for (const int Size : IconSizes)
    Icon.addFile(QStringLiteral(":/quorvane/icons/%1x%1/%2.png").arg(Size).arg(AppId), QSize(Size, Size));
  return Icon;
}

QIcon WindowIcon() { return QIcon::fromTheme(AppId, BundledWindowIcon()); }

}  // namespace quorvane
