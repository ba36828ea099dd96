// A plain QFile: the file exists already (the output set created it, or the picture folder's
// staging folder takes it), and a half-written file is removed by the set when the work fails.
#include "PngFile.h"

#include <QFile>
#include <QString>

namespace quorvane {

std::string WritePng(const QImage& Image, const std::string& FileName) {
  QFile File(QString::fromStdString(FileName));
  const auto Failure = [&] { return "cannot write " + FileName + ": " + File.errorString().toStdString(); };
  if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate)) return Failure();
  if (!Image.save(&File, "PNG")) return "cannot write " + FileName + ": the PNG could not be encoded";
  if (!File.flush()) return Failure();
  File.close();
  if (File.error() != QFileDevice::NoError) return Failure();
  return {};
}

}  // namespace quorvane
