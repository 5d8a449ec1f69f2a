#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and runs every test
# under a display (a private Xvfb when there is none).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j 2
LIBGL_ALWAYS_SOFTWARE=1 scripts/with-display.sh ctest --preset release "$@"
