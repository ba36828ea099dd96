// Writing a picture into the file the output set made for it (a temporary file beside the target,
// see OutputSet.h): the set, not the picture writer, decides when the file is put in place.
#pragma once

#include <QImage>

#include <string>

namespace quorvane {

// Empty on success, otherwise one line naming the file and the reason.
std::string WritePng(const QImage& Image, const std::string& FileName);

}  // namespace quorvane
