#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and runs the demo scene:
# in a window when there is a display, otherwise rendered to picture files.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j 2
exe=build/release/src/app/scenolux
scene=examples/demo.vsc
if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1 && "$exe" --help 2>/dev/null | grep -q -- '--render' && [[ -f $scene ]]; then
  exec "$exe" "$scene"
elif "$exe" --help 2>/dev/null | grep -q -- '--render' && [[ -f $scene ]]; then
  mkdir -p build/demo
  exec "$exe" --render "$scene" --output build/demo
else
  exec "$exe"
fi
