// "Times New Roman" is the font the paint boxes are given and the chart frames ask for by name,
// and Debian does not ship it. One stand-in, registered in Qt's font substitution table, serves
// both the window's box fonts and the canvas's texts, so the two can never disagree on it.
#pragma once

#include <QString>

namespace quorvane {

inline const QString TimesNewRoman = QStringLiteral("Times New Roman");

// Registers Liberation Serif (fonts-liberation), its metric twin, to stand in for it. Substitution
// is global in Qt and applies wherever the name is resolved. Cheap and safe to call more than once.
void InstallTimesNewRomanStandIn();

}  // namespace quorvane
