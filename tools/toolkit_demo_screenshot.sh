#!/usr/bin/env bash
# Takes a screenshot of the toolkit demo with its "Mouse" menu open.
# Run under a display, e.g.: scripts/with-display.sh tools/toolkit_demo_screenshot.sh shot.png
set -euo pipefail
out=${1:-toolkit_demo.png}
demo=${DEMO:-build/debug/src/toolkit/toolkit_demo}
"$demo" --open-menu >/dev/null &
pid=$!
sleep 2
import -window root -crop 560x380+20+20 "$out"
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "wrote $out"
