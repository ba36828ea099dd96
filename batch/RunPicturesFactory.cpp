// One GUI application for the whole process, on the offscreen platform unless another is chosen
// in QT_QPA_PLATFORM, without Qt's note on a missing runtime directory (QtMessages.h); every
// worker then paints on images of its own. The factory shares ownership of the application, so it
// lives exactly as long as somebody can still make pictures.
#include "RunPicturesFactory.h"

#include <QGuiApplication>

#include "BatchPictures.h"
#include "QtMessages.h"

namespace quorvane {

TPicturesFactory MakeRunPicturesFactory(int& argc, char** argv) {
  FilterQtRuntimeDirNote();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  auto Application = std::make_shared<QGuiApplication>(argc, argv);
  return [Application](const TModel& Model) -> std::unique_ptr<TRunPictures> {
    return std::make_unique<TBatchPictures>(Model.State);
  };
}

}  // namespace quorvane
