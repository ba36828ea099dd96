// The boxes are made at their layout sizes from BoxSizes and painted with the window's outer size
// at its stored layout, which gives the same pixels as any larger window.
#include "BatchPictures.h"

#include "PngFile.h"
#include "display/ResetPaint.h"

namespace quorvane {

namespace {

// Qt's note that the runtime directory of a desktop session is missing means nothing to a runner
// that draws offscreen and writes only the files it is given; every other message goes through.
QtMessageHandler QtHandler = nullptr;

void FilterQtMessages(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  if (Type == QtWarningMsg && Message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR"))) return;
  QtHandler(Type, Context, Message);
}

std::unique_ptr<QGuiApplication> StartOffscreenGui() {
  if (QtHandler == nullptr) QtHandler = qInstallMessageHandler(FilterQtMessages);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QGuiApplication keeps references to its arguments for its whole life.
  static int ArgumentCount = 1;
  static char ProgramName[] = "quorvane-batch";
  static char* Arguments[] = {ProgramName, nullptr};
  return std::make_unique<QGuiApplication>(ArgumentCount, Arguments);
}

QImage Box(int Width, int Height) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  Image.fill(Qt::white);
  return Image;
}

}  // namespace

TBatchPictures::TBatchPictures(const TModelState& State)
    : Application(StartOffscreenGui()),
      State(State),
      MapBox(Box(BoxSizes[0], BoxSizes[1])),
      ProcessBox(Box(BoxSizes[2], BoxSizes[3])),
      InfoBox(Box(BoxSizes[4], BoxSizes[5])),
      MapCanvas(MapBox),
      ProcessCanvas(ProcessBox),
      InfoCanvas(InfoBox),
      RunPainter(MapCanvas, ProcessCanvas, State) {}

void TBatchPictures::PaintReset() {
  quorvane::PaintReset({MapCanvas, ProcessCanvas, InfoCanvas}, State, LayoutFormWidth, LayoutFormHeight);
}

std::vector<std::string> TBatchPictures::Save(const std::string& MapFile, const std::string& ChartFile) const {
  std::vector<std::string> Errors;
  for (const auto& [Image, File] : {std::pair{&MapBox, &MapFile}, std::pair{&ProcessBox, &ChartFile}}) {
    if (File->empty()) continue;
    if (std::string Error = WritePng(*Image, *File); !Error.empty()) Errors.push_back(std::move(Error));
  }
  return Errors;
}

}  // namespace quorvane
