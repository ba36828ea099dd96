// The window's fonts are named as the layout names them (Japanese Gothic faces, "Times New Roman",
// "Arial Black"); Qt's font substitution table maps each name onto a face that Debian ships, so the
// layout code keeps the original names and one place decides what stands in for them.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "qtcanvas/TimesNewRoman.h"

namespace quorvane {

inline const QString MsPGothic = QStringLiteral("ＭＳ Ｐゴシック");  // proportional Gothic
inline const QString MsGothic = QStringLiteral("ＭＳ ゴシック");     // fixed-pitch Gothic
inline const QString ArialBlack = QStringLiteral("Arial Black");

// Registers the stand-ins: IPAPGothic and IPAGothic (fonts-ipafont-gothic) for the two Gothic faces,
// the Qt rendering library's one for "Times New Roman" and the heaviest DejaVu or Liberation sans
// for "Arial Black". Safe to call more than once.
void InstallFontSubstitutes();

// A font given as the layout gives it: a negative Height is the character height in pixels without
// the internal leading, which is Qt's pixel size. "Arial Black" is a black-weight family of its
// own; its stand-in is asked for at that weight.
QFont ToolkitFont(const QString& Name, int Height, bool Bold);

}  // namespace quorvane
