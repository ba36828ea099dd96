// quorvane-icons DIR: writes DIR/<size>x<size>/io.github.quorvane.Quorvane.png for every size the
// package installs, and DIR/scalable/io.github.quorvane.Quorvane.svg. Run by scripts/make-artwork.sh.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

#include "Icon.h"
#include "IconSvg.h"

// Writes a PNG for each entry of IconSizes and then the SVG, creating the folders under the
// directory given. A failure is reported and remembered in a flag but does not stop the rest; the
// exit status is then 1.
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
    // The folder has to exist first, as QImageWriter does not create it.
    if (!Dir.mkpath(Folder) || !Writer.write(quorvane::Icon(Size))) {
      std::fprintf(stderr, "quorvane-icons: %s: %s\n", qPrintable(Path), qPrintable(Writer.errorString()));
      Ok = false;
    }
  }
  const QDir Dir(QString::fromLocal8Bit(argv[1]));
  const QString SvgPath = Dir.filePath(QStringLiteral("scalable/io.github.quorvane.Quorvane.svg"));
  QFile Svg(SvgPath);
  const QByteArray Text = quorvane::IconSvg();
  // QFile buffers, so write can return the full size before the data has left the program; flush
  // brings out a late failure such as a full disk.
  if (!Dir.mkpath(QStringLiteral("scalable")) || !Svg.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      Svg.write(Text) != Text.size() || !Svg.flush()) {
    std::fprintf(stderr, "quorvane-icons: %s: %s\n", qPrintable(SvgPath), qPrintable(Svg.errorString()));
    Ok = false;
  }
  return Ok ? 0 : 1;
}
