// The window's icon: the desktop theme's icon for the program's id (the one the package installs,
// or one a theme draws for it), and where the theme has none (the program run from the build tree,
// a desktop without the hicolor theme) the same pictures compiled into the program, at every size.
#pragma once

#include <QIcon>

namespace quorvane {

// The theme's icon named io.github.quorvane.Quorvane, else the bundled one.
QIcon WindowIcon();
// The icon compiled into the program: the committed pictures from packaging/icons/.
QIcon BundledWindowIcon();

}  // namespace quorvane
