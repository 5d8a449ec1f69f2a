#!/usr/bin/env bash
# Whole-program timings of Scenolux against a separate viewer, F3D, taken side by side in
# one run, each pair in turn five times, so that a change in the machine's load hits both:
#   - the 1-million-triangle height grid placed by a component and saved as a 400 x 400
#     picture, in the face-list and in the indexed form, against F3D showing the same grid
#     as an OBJ file at 400 x 400 and saving it;
#   - start-up: a one-sphere scene in batch mode against F3D on a one-triangle OBJ.
# Prints, per program, the median elapsed time, the median processor time (user + system:
# on a shared machine the steadier figure) and the peak memory, and the ratios of the
# medians. F3D is not a dependency of the project; install it by hand for this benchmark
# (Debian: apt-get install f3d). Without it only Scenolux's figures are printed.
#
# Usage: bench/loading_side_by_side.sh [WORK_DIR] [RUNS]
#   WORK_DIR  where the grid files, pictures and logs go (default /tmp/scenolux-loading)
#   RUNS      pairs per comparison (default 5)
# Needs an X display for both programs; without one it runs itself under
# scripts/with-display.sh. Set LIBGL_ALWAYS_SOFTWARE=1 to compare both on the software
# renderer, as CI machines have it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${SCENOLUX_BUILD:-$here/build/release}"
work="${1:-/tmp/scenolux-loading}"
runs="${2:-5}"

if [[ -z "${SCENOLUX_SIDE_BY_SIDE_DISPLAY:-}" ]] && ! { [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; }; then
  exec env SCENOLUX_SIDE_BY_SIDE_DISPLAY=1 "$here/scripts/with-display.sh" "$0" "$@"
fi

scenolux="$build/src/app/scenolux"
bench_mesh="$build/bench/bench_mesh"
for tool in "$scenolux" "$bench_mesh"; do
  [[ -x "$tool" ]] || { echo "missing $tool (build the release preset first)" >&2; exit 1; }
done
viewer="$(command -v f3d || true)"
mkdir -p "$work/out"
"$bench_mesh" --write "$work"

# One run: prints "elapsed cpu peak_kb" for the command, its own output discarded.
measure() {
  local log="$work/time.log"
  if ! /usr/bin/time -o "$log" -f "%e %U %S %M" "$@" >"$work/run.out" 2>&1; then
    echo "failed: $*" >&2
    tail -5 "$work/run.out" >&2
    exit 1
  fi
  awk '{ printf "%s %.3f %s\n", $1, $2 + $3, $4 }' "$log"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs the two commands (split by --) in turn `runs` times; prints medians and ratios.
compare() {
  local title="$1" goal="$2"
  shift 2
  local -a ours=() theirs=()
  while [[ "$1" != "--" ]]; do ours+=("$1"); shift; done
  shift
  theirs=("$@")
  : >"$work/ours.txt"
  : >"$work/theirs.txt"
  for ((i = 0; i < runs; ++i)); do
    measure "${ours[@]}" >>"$work/ours.txt"
    [[ -n "$viewer" ]] && measure "${theirs[@]}" >>"$work/theirs.txt"
  done
  local oe oc om te tc tm
  oe=$(cut -d' ' -f1 "$work/ours.txt" | median)
  oc=$(cut -d' ' -f2 "$work/ours.txt" | median)
  om=$(cut -d' ' -f3 "$work/ours.txt" | sort -g | tail -1)
  printf '%s\n  Scenolux: %6.2f s elapsed, %6.2f s processor, peak %4d MB\n' "$title" "$oe" "$oc" $((om / 1024))
  if [[ -n "$viewer" ]]; then
    te=$(cut -d' ' -f1 "$work/theirs.txt" | median)
    tc=$(cut -d' ' -f2 "$work/theirs.txt" | median)
    tm=$(cut -d' ' -f3 "$work/theirs.txt" | sort -g | tail -1)
    printf '  F3D:      %6.2f s elapsed, %6.2f s processor, peak %4d MB\n' "$te" "$tc" $((tm / 1024))
    awk -v oe="$oe" -v te="$te" -v oc="$oc" -v tc="$tc" -v goal="$goal" \
      'BEGIN { printf "  ratio:    %.2f elapsed, %.2f processor (goal <= %s)\n", oe / te, oc / tc, goal }'
  fi
}

echo "median of $runs, taken in turns; peak memory is the largest of the runs"
[[ -n "$viewer" ]] || echo "F3D is not installed: Scenolux's figures only"
view=(--resolution 400,400)
compare "1-million-triangle grid, face-list form" 0.45 \
  "$scenolux" --render "$work/bench_mesh_job_faces.vsc" --output "$work/out" -- \
  "$viewer" "${view[@]}" --output "$work/out/grid.png" "$work/bench_mesh_grid.obj"
compare "1-million-triangle grid, indexed form" 0.25 \
  "$scenolux" --render "$work/bench_mesh_job_indexed.vsc" --output "$work/out" -- \
  "$viewer" "${view[@]}" --output "$work/out/grid.png" "$work/bench_mesh_grid.obj"
compare "start-up: one sphere (Scenolux) against one triangle (F3D)" 0.6 \
  "$scenolux" --render "$work/bench_startup_sphere.vsc" --output "$work/out" -- \
  "$viewer" "${view[@]}" --output "$work/out/triangle.png" "$work/bench_startup_triangle.obj"
