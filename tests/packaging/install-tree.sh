#!/usr/bin/env bash
# `cmake --install` into an empty prefix gives exactly the files the desktop and Debian expect, and
# the installed programs run from there: the runner prints what the build tree's prints, the
# window without a display gives its one line and status 1 and answers --help and --version, man
# reads both pages without a warning, and the Python package imports from <prefix>/lib/python3/dist-packages and runs.
# usage: install-tree.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1 build=$2
prefix=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-install.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

version=$("$build/bin/quorvane-batch" --version | sed -n '1s/^quorvane-batch //p')
suffix=$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_config_var("EXT_SUFFIX"))')
expected="bin/quorvane
bin/quorvane-batch
lib/python3/dist-packages/quorvane-$version.dist-info/METADATA
lib/python3/dist-packages/quorvane/__init__.py
lib/python3/dist-packages/quorvane/_core$suffix
lib/python3/dist-packages/quorvane/cluster.py
lib/python3/dist-packages/quorvane/movie.py
share/applications/io.github.quorvane.Quorvane.desktop
share/doc/python3-quorvane/MODEL.md
share/doc/python3-quorvane/changelog.gz
share/doc/python3-quorvane/copyright
share/doc/quorvane-batch/MODEL.md
share/doc/quorvane-batch/changelog.gz
share/doc/quorvane-batch/copyright
share/doc/quorvane-batch/examples/slurm/join.sh
share/doc/quorvane-batch/examples/slurm/sweep.sh
share/icons/hicolor/128x128/apps/io.github.quorvane.Quorvane.png
share/icons/hicolor/16x16/apps/io.github.quorvane.Quorvane.png
share/icons/hicolor/24x24/apps/io.github.quorvane.Quorvane.png
share/icons/hicolor/256x256/apps/io.github.quorvane.Quorvane.png
share/icons/hicolor/32x32/apps/io.github.quorvane.Quorvane.png
share/icons/hicolor/48x48/apps/io.github.quorvane.Quorvane.png
share/icons/hicolor/64x64/apps/io.github.quorvane.Quorvane.png
share/icons/hicolor/scalable/apps/io.github.quorvane.Quorvane.svg
share/man/man1/quorvane-batch.1.gz
share/man/man1/quorvane.1.gz
share/metainfo/io.github.quorvane.Quorvane.metainfo.xml"
installed=$(cd "$prefix" && find . -type f -printf '%P\n' | LC_ALL=C sort)
if [ "$installed" != "$expected" ]; then
  diff <(echo "$expected") <(echo "$installed") >&2 || true
  echo "the installed files differ from the expected ones (< expected, > installed)" >&2
  exit 1
fi

run="--seed 7 --parties 3 --rounds 20"
cmp <("$build/bin/quorvane-batch" $run) <("$prefix/bin/quorvane-batch" $run)
# Under the sanitizers the module needs their runtime preloaded into the interpreter.
python=(env PYTHONPATH="$prefix/lib/python3/dist-packages")
if [ -n "${QUORVANE_PYTHON_PRELOAD:-}" ]; then python+=(LD_PRELOAD="$QUORVANE_PYTHON_PRELOAD" ASAN_OPTIONS=detect_leaks=0); fi
cmp <("$build/bin/quorvane-batch" $run) <(cd "$prefix" && "${python[@]}" /usr/bin/python3 -c '
import quorvane as qv
population = qv.Population(seed=7, parties=3)
print("\n".join(population.run(rounds=20).log))
assert qv.__file__.startswith("'"$prefix"'"), qv.__file__
import importlib.metadata
assert importlib.metadata.version("quorvane") == qv.__version__, importlib.metadata.version("quorvane")')

# The manual pages and the docstrings point at the model's page where the packages put it.
for page in "$prefix"/share/man/man1/*.1.gz; do
  zcat "$page" | grep -q '/usr/share/doc/quorvane-batch/MODEL.md' || { echo "${page##*/} does not name MODEL.md" >&2; exit 1; }
done
(cd "$prefix" && "${python[@]}" /usr/bin/python3 -c '
import quorvane as qv
for call in (qv.Population, qv.Population.run, qv.sweep):
    assert "/usr/share/doc/python3-quorvane/MODEL.md" in call.__doc__, call')

status=0
message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/quorvane" 2>&1) || status=$?
if [ $status -ne 1 ] || [ "$(wc -l <<<"$message")" -ne 1 ]; then
  echo "the installed window without a display: status $status, said: $message" >&2
  exit 1
fi

for option in --help --version; do
  cmp <("$build/bin/quorvane" $option) <(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prefix/bin/quorvane" $option)
done

for page in "$prefix"/share/man/man1/*.1.gz; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  if [ -n "$warnings" ]; then
    echo "${page##*/}: $warnings" >&2
    exit 1
  fi
done
echo "installed and ran from $prefix"
