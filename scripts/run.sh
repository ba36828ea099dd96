#!/usr/bin/env bash
# Builds the release configuration and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release
cmake --build --preset release
exec build/bin/quorvane-batch "$@"
