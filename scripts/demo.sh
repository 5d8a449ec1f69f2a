#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and runs the demo scene:
# in a window when there is a display, otherwise drawn into pictures in build/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j 2
exe=build/release/src/app/scenolux
scene=examples/demo.vsc
if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  exec "$exe" "$scene"
fi
echo "No display: drawing the demo into pictures in build/demo/ (open them with any picture viewer)"
exec "$exe" --render "$scene" --output build/demo
