// Substitution is global in Qt and applies wherever a family name is resolved, including the
// paint boxes' canvases, so the stand-ins are registered once for the whole program.
#include "ToolkitFonts.h"

#include <QStringList>

#include <cstdlib>

namespace quorvane {

void InstallFontSubstitutes() {
  QFont::insertSubstitutions(MsPGothic, {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
  QFont::insertSubstitutions(MsGothic, {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")});
  InstallTimesNewRomanStandIn();
  QFont::insertSubstitutions(ArialBlack, {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
}

QFont ToolkitFont(const QString& Name, int Height, bool Bold) {
  QFont Font(Name);
  Font.setPixelSize(std::abs(Height));
  Font.setWeight(Name == ArialBlack ? QFont::Black : (Bold ? QFont::Bold : QFont::Normal));
  return Font;
}

}  // namespace quorvane
