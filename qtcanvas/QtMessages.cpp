// The filter keeps the handler it replaced and hands it every message it does not drop.
#include "QtMessages.h"

#include <QString>
#include <QtGlobal>

#include <mutex>

namespace quorvane {

namespace {

QtMessageHandler QtHandler = nullptr;

void FilterQtMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Type == QtWarningMsg && Message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  QtHandler(Type, Context, Message);
}

}  // namespace

void FilterQtRuntimeDirNote() {
  static std::once_flag Once;
  std::call_once(Once, [] { QtHandler = qInstallMessageHandler(FilterQtMessages); });
}

}  // namespace quorvane
