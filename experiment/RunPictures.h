// The pictures of a run as the window would show them: the map box and the "Change of Votes" box,
// painted along with the run and saved as PNG files, or made into a movie round by round. The runner works through this interface so
// that its sweep logic does not depend on how the pictures are drawn.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/RunPainter.h"
#include "model/Model.h"

namespace quorvane {

struct TPicturePaths {
  std::string Map, Chart;  // empty: that picture is not wanted
};

class TRunPictures {
 public:
  virtual ~TRunPictures() = default;
  // The reset's full paint of the boxes, right after a population set-up.
  virtual void Reset() = 0;
  // Takes the run's moves and chart columns.
  virtual TRunPainter& Painter() = 0;
  // Writes each picture whose path is not empty; one error line per picture not written.
  virtual std::vector<std::string> Save(const std::string& MapPath, const std::string& ChartPath) = 0;

  // A movie of the boxes: OpenMovie starts the file at Path (its format by the extension), every
  // AddFrame adds the boxes as they stand with the caption of Round (and of Run, when not 0: a
  // movie of several runs), CloseMovie ends it. Each returns empty, or the problem in words.
  virtual std::string OpenMovie(const std::string& Path, int Fps) = 0;
  virtual std::string AddFrame(int Round, int Run) = 0;
  virtual std::string CloseMovie() = 0;
};

using TPicturesFactory = std::function<std::unique_ptr<TRunPictures>(const TModel& Model)>;

}  // namespace quorvane
