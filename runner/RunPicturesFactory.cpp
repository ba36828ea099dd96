// One GUI application for the whole process, on the offscreen platform unless another is chosen
// in QT_QPA_PLATFORM, without Qt's note on a missing runtime directory (QtMessages.h); every
// worker then paints on images of its own. The factory shares ownership of the application, so it
// lives exactly as long as somebody can still make pictures.
#include "RunPicturesFactory.h"

#include <QGuiApplication>

#include "qtcanvas/BoxPictures.h"
#include "qtcanvas/QtMessages.h"

namespace quorvane {

namespace {

// The sweep's pictures drawn on the window's boxes as images.
class TBoxRunPictures : public TRunPictures {
 public:
  explicit TBoxRunPictures(const TModelState& State) : Boxes(State) {}
  void Reset() override { Boxes.Reset(); }
  TRunPainter& Painter() override { return Boxes.Painter(); }
  std::vector<std::string> Save(const std::string& MapPath, const std::string& ChartPath) override {
    return Boxes.Save(MapPath, ChartPath);
  }

 private:
  TBoxPictures Boxes;
};

}  // namespace

TPicturesFactory MakeRunPicturesFactory(int& argc, char** argv) {
  FilterQtRuntimeDirNote();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  auto Application = std::make_shared<QGuiApplication>(argc, argv);
  return [Application](const TModel& Model) -> std::unique_ptr<TRunPictures> {
    return std::make_unique<TBoxRunPictures>(Model.State);
  };
}

}  // namespace quorvane
