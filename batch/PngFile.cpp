// QSaveFile does the temporary file and the rename; a failed write is cancelled, which removes it.
#include "PngFile.h"

#include <QSaveFile>
#include <QString>

namespace quorvane {

std::string WritePng(const QImage& Image, const std::string& FileName) {
  QSaveFile File(QString::fromStdString(FileName));
  const auto Failure = [&] { return "cannot write " + FileName + ": " + File.errorString().toStdString(); };
  if (!File.open(QIODevice::WriteOnly)) return Failure();
  if (!Image.save(&File, "PNG")) {
    File.cancelWriting();
    return "cannot write " + FileName + ": the PNG could not be encoded";
  }
  if (!File.commit()) return Failure();
  return {};
}

}  // namespace quorvane
