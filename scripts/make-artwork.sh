#!/usr/bin/env bash
# Draws the window's button glyphs and its picture again (the code is in ui/artwork/) and writes
# them into ui/resources/, from where the build compiles them into the program, and the program's
# icon at every size the package installs into packaging/icons/. Run it after changing that code
# and commit the files it writes; the tests fail until they match.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target quorvane-artwork quorvane-icons
QT_QPA_PLATFORM=offscreen build/bin/quorvane-artwork ui/resources
QT_QPA_PLATFORM=offscreen build/bin/quorvane-icons packaging/icons
