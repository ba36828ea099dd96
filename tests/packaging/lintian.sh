#!/usr/bin/env bash
# lintian, pedantic, on the .changes of the package build (every binary package and its -dbgsym):
# an error or a warning fails; informational and pedantic tags are shown with their
# explanations, for whoever reads the log. Overrides live in debian/*.lintian-overrides, each with
# its reason.
# usage: lintian.sh PACKAGE_DIR
set -euo pipefail
shopt -s nullglob
changes=("$1"/*.changes)
[ ${#changes[@]} -eq 1 ] || { echo "expected one .changes in $1, found ${#changes[@]}" >&2; exit 1; }
lintian --fail-on error,warning --display-info --pedantic --info "${changes[0]}"
echo "lintian: no errors or warnings in ${changes[0]##*/}"
