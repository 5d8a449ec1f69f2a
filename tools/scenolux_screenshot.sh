#!/usr/bin/env bash
# Takes a screenshot of Scenolux showing a scene (the demo by default): the menu bar, the
# drawing area and the row of playback controls.
# Run under a display, e.g.: scripts/with-display.sh tools/scenolux_screenshot.sh shot.png
set -euo pipefail
out=$(realpath -m "${1:-scenolux.png}")
scene=$(realpath "${2:-examples/demo.vsc}")
program=$(realpath "${SCENOLUX:-build/debug/src/app/scenolux}")
log=$(mktemp)
GSETTINGS_BACKEND=memory "$program" "$scene" >"$log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -f "$log"' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Object Oriented Rendering with OpenGL$' | head -1)
# Drawn once the console shows the first "Draw took"; a moment more for the last repaint.
for _ in $(seq 300); do grep -q "Draw took" "$log" && break; sleep 0.1; done
sleep 0.5
import -window "$window" "$out"
echo "wrote $out"
