// Where the runner gets its pictures from: the display drawn on the Qt canvas, on the offscreen
// platform, so that the pictures are those the window would show.
#pragma once

#include "experiment/RunPictures.h"

namespace quorvane {

// Sets up what drawing text needs (a GUI application on the offscreen platform) once, and returns
// a factory of pictures for the workers. argc and argv must outlive the returned factory.
TPicturesFactory MakeRunPicturesFactory(int& argc, char** argv);

}  // namespace quorvane
