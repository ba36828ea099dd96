#!/usr/bin/env bash
# The project's version has the latest entry of the Debian changelog (as its upstream part, before
# the Debian revision) and of the AppStream releases, both with the same day, and the release has
# notes: a version bump without release notes fails here, not in a user's package manager.
# usage: release-notes.sh VERSION CHANGELOG METAINFO
set -euo pipefail
version=$1 changelog=$2 metainfo=$3
status=0
top=$(dpkg-parsechangelog -l "$changelog" -S Version)
top=${top%-*}
day=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
if [ "$top" != "$version" ]; then
  echo "$changelog: the latest entry is $top, the project's version is $version" >&2
  status=1
fi
release=$(grep -m1 -o '<release [^>]*>' "$metainfo" || true)
release_version=$(sed -n 's/.* version="\([^"]*\)".*/\1/p' <<<"$release")
release_day=$(sed -n 's/.* date="\([^"]*\)".*/\1/p' <<<"$release")
if [ "$release_version" != "$version" ]; then
  echo "$metainfo: the latest release is '$release_version', the project's version is $version" >&2
  status=1
fi
if [ "$release_day" != "$day" ]; then
  echo "$metainfo: release $release_version is dated '$release_day', the changelog says $day" >&2
  status=1
fi
notes=$(sed -n "/<release version=\"$version\"/,/<\/release>/p" "$metainfo" | grep -c '<description>' || true)
if [ "$notes" -ne 1 ]; then
  echo "$metainfo: release $version has no <description> of what changed" >&2
  status=1
fi
[ $status -eq 0 ] && echo "version $version, released $day"
exit $status
