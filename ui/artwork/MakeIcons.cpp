// quorvane-icons DIR: writes DIR/<size>x<size>/io.github.quorvane.Quorvane.png for every size the
// package installs. Run by scripts/make-artwork.sh.
#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

#include "Icon.h"

int main(int argc, char** argv) {
  QGuiApplication Application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: quorvane-icons DIR\n");
    return 2;
  }
  bool Ok = true;
  for (const int Size : quorvane::IconSizes) {
    const QString Folder = QStringLiteral("%1x%1").arg(Size);
    const QDir Dir(QString::fromLocal8Bit(argv[1]));
    const QString Path = Dir.filePath(Folder + QStringLiteral("/io.github.quorvane.Quorvane.png"));
    QImageWriter Writer(Path, "png");
    if (!Dir.mkpath(Folder) || !Writer.write(quorvane::Icon(Size))) {
      std::fprintf(stderr, "quorvane-icons: %s: %s\n", qPrintable(Path), qPrintable(Writer.errorString()));
      Ok = false;
    }
  }
  return Ok ? 0 : 1;
}
