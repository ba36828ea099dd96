// quorvane-artwork DIR: writes start-glyph.bmp, end-glyph.bmp (24 bits a pixel) and picture.jpg
// into DIR. Run by scripts/make-artwork.sh.
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

#include "Artwork.h"

namespace {

// Draws the three pictures and writes them into the directory given; a failed write is reported on
// stderr and makes the exit status 1. A quality of -1 leaves the format's default.
bool Write(const QImage& Image, const QString& Path, const char* Format, int Quality) {
  QImageWriter Writer(Path, Format);
  Writer.setQuality(Quality);
  if (Writer.write(Image)) return true;
  std::fprintf(stderr, "quorvane-artwork: %s: %s\n", qPrintable(Path), qPrintable(Writer.errorString()));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication Application(argc, argv);
  // Qt has already taken its own options out of argc, so -platform offscreen DIR still counts as
  // one argument.
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvane-artwork DIR\n");
    return 2;
  }
  const QDir Dir(QString::fromLocal8Bit(argv[1]));
  bool Ok = Write(quorvane::StartGlyph(), Dir.filePath("start-glyph.bmp"), "bmp", -1);
  // Write stands left of && so that an earlier failure does not skip it.
  Ok = Write(quorvane::EndGlyph(), Dir.filePath("end-glyph.bmp"), "bmp", -1) && Ok;
  Ok = Write(quorvane::Picture(), Dir.filePath("picture.jpg"), "jpeg", 90) && Ok;
  return Ok ? 0 : 1;
}
