#!/usr/bin/env bash
# Draws the window's button glyphs and its picture again (the code is in ui/artwork/) and writes
# them into ui/resources/, from where the build compiles them into the program. Run it after
# changing that code and commit the files it writes; a widget test fails until they match.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target quorvane-artwork
QT_QPA_PLATFORM=offscreen build/bin/quorvane-artwork ui/resources
