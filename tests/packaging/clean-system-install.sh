#!/usr/bin/env bash
# The packages on a machine that has never seen the project, as an administrator installs them: a
# minimal Debian 12 root (essential packages and apt, nothing else), the .deb files installed into
# it by `apt-get install ./….deb` with their declared dependencies only (no recommends), first the
# runner's and the Python module's alone, as on a cluster node, which must pull in neither Qt
# Widgets nor the fonts, then the window's. There the package's autopkgtests (debian/tests) run,
# each with the dependencies its entry names, then the things a user does first: the runner's help,
# the menu entry's program, the window without a display and on the offscreen platform. At the end
# everything is purged and the root must hold exactly the packages and the files it held before.
# Every command in the root runs under `env -i`, so no variable of the caller's (such as
# PYTHONDONTWRITEBYTECODE) hides what a user's machine would show. Every package that
# scripts/install-deps.sh names must be installable there too.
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
packages=(quorvane quorvane-batch python3-quorvane)

# What the root holds, to compare before the install and after the purge: its packages, and its
# files outside the folders that logs, apt's lists and caches, and this test's own files live in.
snapshot() {
  local root=$1 name=$2
  "${in_root[@]}" dpkg-query -W -f '${Package} ${Status}\n' | LC_ALL=C sort >"$work/$name-packages.txt"
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./run -o -path ./tmp -o -path ./srv \
     -o -path ./root -o -path ./var/log -o -path ./var/cache -o -path ./var/lib/apt -o -path ./var/lib/dpkg \
     -o -path ./etc/ld.so.cache -o -path ./var/lib/systemd/deb-systemd-helper-enabled \) -prune -o -print) \
    | LC_ALL=C sort >"$work/$name-files.txt"
}

# Runs the tests of debian/tests/control that name TESTS, in order, each with its Depends
# installed and a fresh AUTOPKGTEST_TMP, from a copy of the source's debian/ folder, as
# autopkgtest does; a test without allow-stderr fails if it writes to standard error.
autopkgtests() {
  local root=$1 control=$root/srv/quorvane/src/debian/tests/control
  local names depends restrictions test status
  # One line per entry: tests|depends|restrictions, continuation lines joined.
  awk 'BEGIN { RS = ""; FS = "\n" }
       { tests = depends = restrictions = ""; field = ""
         for (i = 1; i <= NF; i++) {
           line = $i
           if (line ~ /^#/) continue
           if (line ~ /^[A-Za-z-]+:/) { field = tolower(substr(line, 1, index(line, ":") - 1)); line = substr(line, index(line, ":") + 1) }
           if (field == "tests") tests = tests " " line
           else if (field == "depends") depends = depends " " line
           else if (field == "restrictions") restrictions = restrictions " " line
         }
         if (tests != "") print tests "|" depends "|" restrictions }' "$control" >"$work/autopkgtests.txt"
  [ -s "$work/autopkgtests.txt" ] || fail "debian/tests/control names no test"
  while IFS='|' read -r names depends restrictions; do
    depends=$(tr ',' ' ' <<<"$depends")
    step "autopkgtest $names (depends: $(echo $depends))"
    "${in_root[@]}" apt-get install -y -q --no-install-recommends $depends >"$log" 2>&1 \
      || fail "the dependencies of $names cannot be installed"
    echo $depends >>"$work/test-depends.txt"
    for test in $names; do
      rm -rf "$root/srv/quorvane/tmp" && mkdir "$root/srv/quorvane/tmp"
      status=0
      "${in_root[@]}" AUTOPKGTEST_TMP=/srv/quorvane/tmp sh -c "cd /srv/quorvane/src && debian/tests/$test" \
        >"$log" 2>"$work/stderr" || status=$?
      cat "$log"
      if [ $status -ne 0 ]; then
        cat "$work/stderr" >&2
        fail "autopkgtest $test failed with status $status"
      fi
      if [ -s "$work/stderr" ] && [[ $restrictions != *allow-stderr* ]]; then
        cat "$work/stderr" >&2
        fail "autopkgtest $test wrote to standard error"
      fi
    done
  done <"$work/autopkgtests.txt"
}

inside() {
  # Runs in the private mount namespace: $1 the root, $2 the folder with the .deb files, $3 the
  # expected results made by the build tree, $4 the file with the names from install-deps.sh, $5
  # the source tree.
  local root=$1 debs=$2 expected=$3 deps=$4 source=$5
  mount -t proc proc "$root/proc"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mkdir -p "$root/srv/quorvane/src"
  cp "$debs"/*.deb "$deps" "$root/srv/quorvane/"
  cp -r "$source/debian" "$root/srv/quorvane/src/"
  in_root=(chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
           HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive)
  [ -n "${http_proxy:-}" ] && in_root+=(http_proxy="$http_proxy")

  step "apt-get update"
  "${in_root[@]}" apt-get update -q >"$log" 2>&1 || fail "apt-get update failed"
  snapshot "$root" before

  step "apt-get install ./quorvane-batch_….deb ./python3-quorvane_….deb, as on a cluster node"
  "${in_root[@]}" sh -c 'cd /srv/quorvane && apt-get install -y -q --no-install-recommends ./quorvane-batch_*.deb ./python3-quorvane_*.deb' \
    >"$log" 2>&1 || fail "apt-get install of the runner's and the Python module's packages failed"
  local base node
  base=$(grep -c ' install ok installed$' "$work/before-packages.txt" || true)
  node=$("${in_root[@]}" dpkg-query -W -f '${Package} ${Status}\n' | grep -c ' install ok installed$' || true)
  node=$((node - base))
  for unwanted in libqt6widgets6 fonts-liberation fonts-ipafont-gothic quorvane; do
    if "${in_root[@]}" dpkg-query -W -f '${Status}\n' "$unwanted" 2>/dev/null | grep -qx 'install ok installed'; then
      fail "installing the runner and the Python module pulled in $unwanted"
    fi
  done
  echo "$node packages installed on the node, no widgets and no fonts of the pictures"

  step "apt-get install ./quorvane_….deb"
  "${in_root[@]}" sh -c 'cd /srv/quorvane && apt-get install -y -q --no-install-recommends ./quorvane_*.deb' \
    >"$log" 2>&1 || fail "apt-get install of the window's package failed"
  for package in "${packages[@]}"; do
    "${in_root[@]}" dpkg-query -W -f='${Status} ${Version}\n' "$package" | grep -qx "install ok installed $version" \
      || fail "$package is not installed with version $version"
  done
  echo "$(($("${in_root[@]}" dpkg-query -W -f '${Package} ${Status}\n' | grep -c ' install ok installed$') - base)) packages installed in all"

  step "the menu entry, its icons and the documents"
  for file in /usr/share/applications/io.github.quorvane.Quorvane.desktop \
              /usr/share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256}/apps/io.github.quorvane.Quorvane.png \
              /usr/share/icons/hicolor/scalable/apps/io.github.quorvane.Quorvane.svg \
              /usr/share/metainfo/io.github.quorvane.Quorvane.metainfo.xml \
              /usr/share/man/man1/quorvane.1.gz /usr/share/man/man1/quorvane-batch.1.gz \
              /usr/share/doc/{quorvane-batch,python3-quorvane}/{copyright,changelog.Debian.gz,MODEL.md} \
              /usr/share/doc/quorvane/copyright /usr/share/doc/quorvane/MODEL.md \
              /usr/lib/python3/dist-packages/quorvane-"${version%-*}".dist-info/METADATA; do
    [ -f "$root$file" ] || fail "$file is not installed"
  done
  for file in /usr/share/doc/quorvane-batch/examples/slurm/{sweep,join}.sh; do
    [ -f "$root$file" ] && [ -x "$root$file" ] || fail "$file is not installed as a program"
  done
  exec_line=$(grep '^Exec=' "$root/usr/share/applications/io.github.quorvane.Quorvane.desktop")
  [ "$("${in_root[@]}" sh -c "command -v ${exec_line#Exec=}")" = /usr/bin/quorvane ] \
    || fail "the menu entry's $exec_line does not start /usr/bin/quorvane"

  autopkgtests "$root"

  step "quorvane-batch --help"
  "${in_root[@]}" quorvane-batch --help >"$root/srv/quorvane/help.txt" 2>"$log" || fail "quorvane-batch --help failed"
  cmp "$expected/help.txt" "$root/srv/quorvane/help.txt" || fail "the installed runner's --help differs from the build tree's"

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

  step "purging the packages and what the tests installed"
  "${in_root[@]}" apt-get purge -y -q "${packages[@]}" $(cat "$work/test-depends.txt") >"$log" 2>&1 \
    || fail "apt-get purge failed"
  if grep -i 'not empty\|warning' "$log"; then fail "the purge left something behind (above)"; fi
  "${in_root[@]}" apt-get autoremove --purge -y -q >"$log" 2>&1 || fail "apt-get autoremove --purge failed"
  # apt keeps packages of priority required (tzdata) that came in as dependencies; what is left
  # that was installed only as a dependency is purged too, and named.
  snapshot "$root" after
  local left
  left=$(comm -13 <(cut -d' ' -f1 "$work/before-packages.txt") <(grep ' install ok installed$' "$work/after-packages.txt" | cut -d' ' -f1))
  if [ -n "$left" ]; then
    echo "installed as dependencies and kept by autoremove: $(echo $left)"
    for package in $left; do
      "${in_root[@]}" apt-mark showauto "$package" | grep -qx "$package" || fail "$package is left, installed by hand"
    done
    "${in_root[@]}" apt-get purge -y -q $left >"$log" 2>&1 || fail "apt-get purge of $left failed"
    snapshot "$root" after
  fi
  diff "$work/before-packages.txt" "$work/after-packages.txt" || fail "the packages after the purge differ from before (< before, > after)"
  diff "$work/before-files.txt" "$work/after-files.txt" || fail "the files after the purge differ from before (< before, > after)"
  echo "after the purge the root holds the $(wc -l <"$work/before-packages.txt") packages and $(wc -l <"$work/before-files.txt") files it held before"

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
  log=$1 version=$2 work=$3
  shift 3
  inside "$@"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: needs root, to build a Debian root with mmdebstrap, mount /proc in it and chroot into it"
  exit 77
fi
[ $# -eq 3 ] || { echo "usage: $0 BUILD_DIR PACKAGE_DIR SOURCE_DIR" >&2; exit 2; }
build=$(realpath "$1") debs=$(realpath "$2") source=$(realpath "$3")
for tool in mmdebstrap unshare chroot dpkg-deb; do
  command -v "$tool" >/dev/null || fail "$tool is missing; run scripts/install-deps.sh"
done
shopt -s nullglob
for package in "${packages[@]}"; do
  found=("$debs/${package}_"*.deb)
  [ ${#found[@]} -eq 1 ] || fail "expected one ${package}_*.deb in $debs, found ${#found[@]}"
done
version=$(dpkg-deb -f "$debs"/quorvane_*.deb Version)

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
mkdir -p "$expected"
"$build/bin/quorvane-batch" --help >"$expected/help.txt"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$build/bin/quorvane" 2>"$expected/no-display.txt" && true
[ "$(wc -l <"$expected/no-display.txt")" -eq 1 ] || fail "the build tree's quorvane without a display did not say one line"
"$source/scripts/install-deps.sh" --list >"$work/install-deps.txt"

step "unpacking the base root"
mkdir "$root"
tar -xf "$base" -C "$root"
unshare --mount --propagation private \
  "$0" --inside "$log" "$version" "$work" "$root" "$debs" "$expected" "$work/install-deps.txt" "$source"
step "removing the root"
rm -rf --one-file-system "$work"
step "done"
