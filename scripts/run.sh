#!/usr/bin/env bash
# Builds the release configuration and opens the program's window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
exec build/bin/quorvane
