#!/usr/bin/env bash
# lintian on every package made: an error or a warning fails; informational and pedantic tags are
# shown with their explanations, for whoever reads the log.
# usage: lintian.sh PACKAGE_DIR
set -euo pipefail
shopt -s nullglob
debs=("$1"/*.deb)
[ ${#debs[@]} -gt 0 ] || { echo "no package in $1" >&2; exit 1; }
lintian --fail-on error,warning --display-info --pedantic --info "${debs[@]}"
echo "lintian: no errors or warnings in ${debs[*]##*/}"
