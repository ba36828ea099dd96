#!/usr/bin/env bash
# Builds and runs every test twice: in the release build, then under AddressSanitizer and
# UndefinedBehaviorSanitizer. ctest runs as many tests at a time as the machine has cores (tests
# that must run alone say so themselves); after each pass the tests that were skipped are listed
# with their reasons, and the time each pass took to build and to test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
timings=()
for preset in release sanitize; do
  started=$SECONDS
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  built=$SECONDS
  ctest --preset "$preset" --parallel "$jobs"
  tested=$SECONDS
  binary_dir=build
  [ "$preset" = sanitize ] && binary_dir=build-sanitize
  scripts/skipped-tests "$binary_dir/ctest-junit.xml" "$preset"
  timings+=("$preset: build $((built - started)) s, tests $((tested - built)) s on $jobs cores")
done
printf '%s\n' "${timings[@]}"
