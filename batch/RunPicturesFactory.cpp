// One GUI application for the whole process, on the offscreen platform unless another is chosen
// in QT_QPA_PLATFORM; every worker then paints on images of its own. The factory shares ownership
// of the application, so it lives exactly as long as somebody can still make pictures.
#include "RunPicturesFactory.h"

#include <QGuiApplication>

#include "BatchPictures.h"

namespace quorvane {

namespace {

// Qt's note that the runtime directory of a desktop session is missing means nothing to a runner
// that draws offscreen and writes only the files it is given; every other message goes through.
QtMessageHandler QtHandler = nullptr;

void FilterQtMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Type == QtWarningMsg && Message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  QtHandler(Type, Context, Message);
}

}  // namespace

TPicturesFactory MakeRunPicturesFactory(int& argc, char** argv) {
  if (QtHandler == nullptr) QtHandler = qInstallMessageHandler(FilterQtMessages);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  auto Application = std::make_shared<QGuiApplication>(argc, argv);
  return [Application](const TModel& Model) -> std::unique_ptr<TRunPictures> {
    return std::make_unique<TBatchPictures>(Model.State);
  };
}

}  // namespace quorvane
