// One GUI application for the whole process, on the offscreen platform unless another is chosen
// in QT_QPA_PLATFORM, without Qt's note on a missing runtime directory (QtMessages.h); every
// worker then paints on images of its own. The factory shares ownership of the application, so it
// lives exactly as long as somebody can still make pictures.
#include "RunPicturesFactory.h"

#include <QGuiApplication>

#include "output/MovieEncoder.h"
#include "qtcanvas/BoxPictures.h"
#include "qtcanvas/MovieFrame.h"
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

  std::string OpenMovie(const std::string& Path, int Fps) override {
    const std::optional<TMovieFormat> Format = MovieFormatOf(Path);
    // The runner names its movies by their format, but the file under work may have a hidden name.
    Movie = std::make_unique<TMovieEncoder>(Format ? *Format : MovieFormat, TMovieFrame::Width, TMovieFrame::Height, Fps);
    return Movie->Open(Path);
  }
  std::string AddFrame(int Round, int Run) override {
    if (!Movie) return "no movie is open";
    TMovieFrame::ComposeInto(Frame, Boxes, TMovieFrame::Caption(Round, Run));
    return Movie->Add(Frame.constBits(), static_cast<int>(Frame.bytesPerLine()));
  }
  std::string CloseMovie() override {
    if (!Movie) return "no movie is open";
    std::string Problem = Movie->Finish();
    Movie.reset();
    return Problem;
  }

  TMovieFormat MovieFormat = TMovieFormat::Mp4;

 private:
  TBoxPictures Boxes;
  std::unique_ptr<TMovieEncoder> Movie;
  QImage Frame;  // reused from frame to frame
};

}  // namespace

TPicturesFactory MakeRunPicturesFactory(int& argc, char** argv, TMovieFormat MovieFormat) {
  FilterQtRuntimeDirNote();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  auto Application = std::make_shared<QGuiApplication>(argc, argv);
  return [Application, MovieFormat](const TModel& Model) -> std::unique_ptr<TRunPictures> {
    auto Pictures = std::make_unique<TBoxRunPictures>(Model.State);
    Pictures->MovieFormat = MovieFormat;
    return Pictures;
  };
}

}  // namespace quorvane
