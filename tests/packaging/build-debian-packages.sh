#!/usr/bin/env bash
# Builds the Debian packages as a maintainer does, `dpkg-buildpackage -us -uc -b`, from a copy of
# the source tree (the files git tracks or would track, edits included), so the clone is never
# written to: dpkg-buildpackage works inside the tree and leaves its results beside it. The copy
# and the results go into OUTPUT_DIR, which is emptied first, so the tests after this one see this
# build's packages and no older ones. A build of the packages is a build from scratch, on every
# core; the compiler cache of the caller is named to it (debhelper gives the build a home folder of
# its own), and as the copy is always made in the same place, a second build finds its objects
# there. The cache changes no byte of the packages (see debian/rules).
# usage: build-debian-packages.sh SOURCE_DIR OUTPUT_DIR
set -euo pipefail
source=$(realpath "$1") output=$2
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
rm -rf "$output"
mkdir -p "$output"
output=$(realpath "$output")
tree=$output/quorvane-${version%-*}
mkdir "$tree"
(cd "$source" && git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
   [ -e "$file" ] && printf '%s\0' "$file"
 done | tar --null --no-recursion -T - -cf -) | tar -xf - -C "$tree"
if [ -z "${CCACHE_DIR:-}" ] && command -v ccache >/dev/null; then
  CCACHE_DIR=$(ccache -k cache_dir) && export CCACHE_DIR
fi
started=$(date +%s)
(cd "$tree" && DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b) >"$output/build.log" 2>&1 || { tail -n 60 "$output/build.log" >&2; exit 1; }
echo "dpkg-buildpackage took $(($(date +%s) - started)) s"
rm -rf "$tree"
ls -l "$output"
