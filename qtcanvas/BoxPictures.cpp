// The boxes are made at their layout sizes from BoxSizes and painted with the window's outer size
// at its stored layout, which gives the same pixels as any larger window.
#include "BoxPictures.h"

#include "PngFile.h"
#include "display/ResetPaint.h"

namespace quorvane {

namespace {

QImage Box(int Width, int Height) {
  QImage Image(Width, Height, QImage::Format_RGB32);
  Image.fill(Qt::white);
  return Image;
}

}  // namespace

TBoxPictures::TBoxPictures(const TModelState& State)
    : State(State),
      MapBox(Box(BoxSizes[0], BoxSizes[1])),
      ProcessBox(Box(BoxSizes[2], BoxSizes[3])),
      InfoBox(Box(BoxSizes[4], BoxSizes[5])),
      MapCanvas(MapBox),
      ProcessCanvas(ProcessBox),
      InfoCanvas(InfoBox),
      RunPainter(MapCanvas, ProcessCanvas, State) {}

void TBoxPictures::Reset() {
  PaintReset({MapCanvas, ProcessCanvas, InfoCanvas}, State, LayoutFormWidth, LayoutFormHeight);
}

std::vector<std::string> TBoxPictures::Save(const std::string& MapFile, const std::string& ChartFile) {
  std::vector<std::string> Errors;
  for (const auto& [Image, File] : {std::pair{&MapBox, &MapFile}, std::pair{&ProcessBox, &ChartFile}}) {
    if (File->empty()) continue;
    if (std::string Error = WritePng(*Image, *File); !Error.empty()) Errors.push_back(std::move(Error));
  }
  return Errors;
}

}  // namespace quorvane
