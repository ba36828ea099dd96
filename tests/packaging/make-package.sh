#!/usr/bin/env bash
# Makes the Debian packages from the build tree, as `cpack -G DEB` does, into a folder of their own
# that is emptied first, so the tests that look at a package see this build's and no older one.
# usage: make-package.sh CPACK BUILD_DIR OUTPUT_DIR
set -euo pipefail
cpack=$1 build=$2 output=$3
rm -rf "$output"
mkdir -p "$output"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$output"
rm -rf "$output/_CPack_Packages"
ls -l "$output"
