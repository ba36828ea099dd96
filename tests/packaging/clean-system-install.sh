#!/usr/bin/env bash
# The package on a machine that has never seen the project: a minimal Debian 12 root (essential
# packages and apt, nothing else), the package installed into it by apt-get with its declared
# dependencies only (no recommends), and there the things a user does first: the runner, a sweep
# that must give the build tree's bytes, the window without a display and on the offscreen
# platform. Every package that scripts/install-deps.sh names must be installable there too.
#
# Only the base root is kept between runs, as a tarball outside the clone (in
# $XDG_CACHE_HOME/quorvane-test, else /var/cache/quorvane-test), named after what it is made from.
# The root is unpacked afresh each time and used inside a private mount namespace, so /proc and
# /dev are mounted in it only while the namespace lives; it is removed with --one-file-system
# after the namespace has gone, so the removal can never reach into a mounted host file system.
#
# usage: clean-system-install.sh BUILD_DIR PACKAGE_DIR SOURCE_DIR
# Exit status 77 (skipped) when not run as root.
set -euo pipefail

suite=bookworm

inside() {
  # Runs in the private mount namespace: $1 the root, $2 the folder with the .deb, $3 the expected
  # results made by the build tree, $4 the file with the names from install-deps.sh.
  local root=$1 debs=$2 expected=$3 deps=$4
  mount -t proc proc "$root/proc"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mkdir -p "$root/srv/quorvane"
  cp "$debs"/*.deb "$deps" "$root/srv/quorvane/"
  local in_root=(chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
                 HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive)
  [ -n "${http_proxy:-}" ] && in_root+=(http_proxy="$http_proxy")

  step "apt-get update"
  "${in_root[@]}" apt-get update -q >"$log" 2>&1 || fail "apt-get update failed"
  step "apt-get install ./$(basename "$deb")"
  "${in_root[@]}" sh -c 'cd /srv/quorvane && apt-get install -y -q --no-install-recommends ./quorvane_*.deb' \
    >"$log" 2>&1 || fail "apt-get install of the package failed"
  "${in_root[@]}" dpkg-query -W -f='${Status} ${Version}\n' quorvane | grep -qx "install ok installed $version" \
    || fail "the package is not installed with version $version"

  step "the menu entry and its icon"
  for file in /usr/share/applications/io.github.quorvane.Quorvane.desktop \
              /usr/share/icons/hicolor/{48x48,128x128,256x256}/apps/io.github.quorvane.Quorvane.png \
              /usr/share/metainfo/io.github.quorvane.Quorvane.metainfo.xml \
              /usr/share/man/man1/quorvane.1.gz /usr/share/man/man1/quorvane-batch.1.gz \
              /usr/share/doc/quorvane/copyright /usr/share/doc/quorvane/changelog.gz; do
    [ -f "$root$file" ] || fail "$file is not installed"
  done
  for file in /usr/share/doc/quorvane/examples/slurm/{sweep,join}.sh; do
    [ -f "$root$file" ] && [ -x "$root$file" ] || fail "$file is not installed as a program"
  done
  exec_line=$(grep '^Exec=' "$root/usr/share/applications/io.github.quorvane.Quorvane.desktop")
  [ "$("${in_root[@]}" sh -c "command -v ${exec_line#Exec=}")" = /usr/bin/quorvane ] \
    || fail "the menu entry's $exec_line does not start /usr/bin/quorvane"

  step "quorvane-batch --version and --help"
  "${in_root[@]}" quorvane-batch --version >"$root/srv/quorvane/version.txt" 2>"$log" || fail "quorvane-batch --version failed"
  cmp "$expected/version.txt" "$root/srv/quorvane/version.txt" || fail "the installed runner's --version differs from the build tree's"
  "${in_root[@]}" quorvane-batch --help >"$root/srv/quorvane/help.txt" 2>"$log" || fail "quorvane-batch --help failed"
  cmp "$expected/help.txt" "$root/srv/quorvane/help.txt" || fail "the installed runner's --help differs from the build tree's"

  step "a sweep"
  "${in_root[@]}" sh -c "mkdir -p /srv/quorvane/sweep/png && cd /srv/quorvane/sweep && quorvane-batch $sweep" \
    >"$log" 2>&1 || fail "the sweep failed"
  # Manifests record when, where and by which command line they were made; what they say of
  # their file (name, rows, SHA-256) must agree.
  diff -r -x '*manifest*.json' "$expected/sweep" "$root/srv/quorvane/sweep" || fail "the sweep's files differ from the build tree's"
  (cd "$expected/sweep" && find . -name '*manifest*.json' | sort) >"$root/srv/quorvane/manifests.txt"
  [ -s "$root/srv/quorvane/manifests.txt" ] || fail "the build tree's sweep wrote no manifest"
  while read -r manifest; do
    /usr/bin/python3 -c 'import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:])
keys = ("file", "pictures")
sys.exit(0 if [a.get(k) for k in keys] == [b.get(k) for k in keys] else 1)' \
      "$expected/sweep/$manifest" "$root/srv/quorvane/sweep/$manifest" || fail "the manifest $manifest describes other contents"
  done <"$root/srv/quorvane/manifests.txt"

  step "quorvane without a display"
  local status=0
  "${in_root[@]}" quorvane >"$root/srv/quorvane/out.txt" 2>"$root/srv/quorvane/err.txt" || status=$?
  [ "$status" -eq 1 ] || fail "quorvane without a display exited with status $status, not 1"
  [ ! -s "$root/srv/quorvane/out.txt" ] || fail "quorvane without a display wrote to standard output"
  cmp "$expected/no-display.txt" "$root/srv/quorvane/err.txt" || fail "quorvane without a display said something else"

  step "the window on the offscreen platform for 2 s"
  mkdir -m 0700 "$root/run/quorvane-runtime"
  "${in_root[@]}" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/run/quorvane-runtime quorvane \
    >"$root/srv/quorvane/out.txt" 2>"$root/srv/quorvane/err.txt" &
  local window=$!
  sleep 2
  if ! kill -0 "$window" 2>/dev/null; then
    status=0
    wait "$window" || status=$?
    cat "$root/srv/quorvane/err.txt" >&2
    fail "the window ended within 2 s (status $status)"
  fi
  kill -TERM "$window"
  wait "$window" || true
  if [ -s "$root/srv/quorvane/err.txt" ]; then
    cat "$root/srv/quorvane/err.txt" >&2
    fail "the window wrote to standard error"
  fi

  step "apt-get install --simulate of every package that scripts/install-deps.sh names"
  "${in_root[@]}" sh -c 'apt-get install --simulate -q --no-install-recommends $(cat /srv/quorvane/install-deps.txt)' \
    >"$log" 2>&1 || fail "some of the build's packages cannot be installed on Debian 12"
}

export QUORVANE_TEST_STARTED=${QUORVANE_TEST_STARTED:-$(date +%s)}
step() { printf '[%3d s] %s\n' $(($(date +%s) - QUORVANE_TEST_STARTED)) "$*"; }
fail() {
  echo "FAILED: $*" >&2
  [ -s "${log:-}" ] && tail -n 40 "$log" >&2
  exit 1
}

if [ "${1:-}" = --inside ]; then
  shift
  log=$1 deb=$2 version=$3 sweep=$4
  shift 4
  inside "$@"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: needs root, to build a Debian root with mmdebstrap, mount /proc in it and chroot into it"
  exit 77
fi
[ $# -eq 3 ] || { echo "usage: $0 BUILD_DIR PACKAGE_DIR SOURCE_DIR" >&2; exit 2; }
build=$(realpath "$1") packages=$(realpath "$2") source=$(realpath "$3")
for tool in mmdebstrap unshare chroot dpkg-deb; do
  command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh"
done
shopt -s nullglob
debs=("$packages"/quorvane_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "expected one quorvane_*.deb in $packages, found ${#debs[@]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)

# The base root, made once from the sources this machine's apt uses.
cache=${XDG_CACHE_HOME:-/var/cache}/quorvane-test
case "$cache/" in "$source"/*) fail "the cache $cache must be outside the clone" ;; esac
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  grep -qE '^[[:space:]]*[^#[:space:]]' "$file" 2>/dev/null && sources+=("$file")
done
[ ${#sources[@]} -gt 0 ] || fail "no apt sources found in /etc/apt"
recipe=$(printf 'mmdebstrap --mode=root --variant=apt --format=tar %s\n' "$suite"; cat "${sources[@]}")
base=$cache/debian12-apt-$(printf '%s' "$recipe" | sha256sum | cut -c1-16).tar
mkdir -p "$cache"
exec 9<"$cache"
flock 9
if [ ! -f "$base" ]; then
  step "making the base root $base (once)"
  log=$(mktemp)
  unshare --mount --propagation private \
    mmdebstrap --mode=root --variant=apt --format=tar "$suite" "$base.partial" "${sources[@]}" >"$log" 2>&1 \
    || { rm -f "$base.partial"; fail "mmdebstrap failed"; }
  rm -f "$log"
  mv "$base.partial" "$base"
  # A root made from other sources is not used again.
  find "$cache" -maxdepth 1 -name 'debian12-apt-*.tar' ! -path "$base" -delete
fi
flock -u 9

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-clean-system.XXXXXX")
trap 'rm -rf --one-file-system "$work"' EXIT
log=$work/log
root=$work/root
expected=$work/expected

step "the build tree's results, to compare with"
sweep="--seeds 1..3 --distribution unimodal,bimodal --parties 2,5 --rounds 20 --runs 2 --threads 2 --quiet \
--csv sweep.csv --summary summary.csv --png-dir png"
mkdir -p "$expected/sweep/png"
"$build/bin/quorvane-batch" --help >"$expected/help.txt"
"$build/bin/quorvane-batch" --version >"$expected/version.txt"
(cd "$expected/sweep" && QT_QPA_PLATFORM=offscreen "$build/bin/quorvane-batch" $sweep) >"$log" 2>&1 \
  || fail "the build tree's sweep failed"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$build/bin/quorvane" 2>"$expected/no-display.txt" && true
[ "$(wc -l <"$expected/no-display.txt")" -eq 1 ] || fail "the build tree's quorvane without a display did not say one line"
"$source/scripts/install-deps.sh" --list >"$work/install-deps.txt"

step "unpacking the base root"
mkdir "$root"
tar -xf "$base" -C "$root"
unshare --mount --propagation private \
  "$0" --inside "$log" "$deb" "$version" "$sweep" "$root" "$packages" "$expected" "$work/install-deps.txt"
step "removing the root"
rm -rf --one-file-system "$work"
step "done"
