// Writing a picture so that the named file is either the whole new picture or untouched: the PNG
// goes to a temporary file beside it, which replaces the file only once it is complete.
#pragma once

#include <QImage>

#include <string>

namespace quorvane {

// Empty on success, otherwise one line naming the file and the reason.
std::string WritePng(const QImage& Image, const std::string& FileName);

}  // namespace quorvane
