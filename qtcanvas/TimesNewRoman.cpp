// Registered once per process: the canvas calls this before every text, and the table need not be
// touched again.
#include "TimesNewRoman.h"

#include <QFont>

namespace quorvane {

void InstallTimesNewRomanStandIn() {
  static const bool Installed = [] {
    QFont::insertSubstitution(TimesNewRoman, QStringLiteral("Liberation Serif"));
    return true;
  }();
  (void)Installed;
}

}  // namespace quorvane
