// Where the runner gets its pictures from: the display drawn on the Qt canvas, on the offscreen
// platform, so that the pictures are those the window would show.
#pragma once

#include "experiment/RunPictures.h"
#include "output/MovieEncoder.h"

namespace quorvane {

// Sets up what drawing text needs (a GUI application on the offscreen platform) once, and returns
// a factory of pictures for the workers. argc and argv must outlive the returned factory. Movies
// are written in the format their path's extension names, else in MovieFormat (a hidden name
// under work need not end in the target's extension).
TPicturesFactory MakeRunPicturesFactory(int& argc, char** argv, TMovieFormat MovieFormat = TMovieFormat::Mp4);

}  // namespace quorvane
