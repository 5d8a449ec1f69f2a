#!/usr/bin/env bash
# Builds the fuzz configuration (clang with libFuzzer) and runs every fuzz target in
# turn, each for MINUTES minutes (default 1), then prints per target the executions,
# the coverage reached and the findings.
#
# Usage: scripts/fuzz.sh [MINUTES] [TARGET...]
#   TARGET is a name of fuzz/fuzz_<name>.cpp (tokenreader, bmp, tga, png, jpeg,
#   interpolator, shapeblocks, scene, texture, shader, texturelevels, recentfiles,
#   outputpath, commandline); all of them when none is given.
#   FUZZ_RUNS=N runs each target for N executions instead of a time.
#
# Each target starts from its committed seeds (fuzz/corpus/<name>) and keeps what it
# learns in build/fuzz/corpus-<name>, so a second run goes on from the first. Crashes,
# leaks, timeouts and out-of-memory inputs land in build/fuzz/findings/<name>/, the
# whole libFuzzer log in build/fuzz/logs/<name>.log. Exit status 1 when any target
# found something. Run it at low priority on a shared machine: nice -n 19 scripts/fuzz.sh
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-1}"
shift || true
if ! [[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]]; then
  echo "usage: scripts/fuzz.sh [MINUTES] [TARGET...]" >&2
  exit 2
fi
seconds=$(awk -v m="$minutes" 'BEGIN { s = int(m * 60); print (s < 1 ? 1 : s) }')

if ! command -v clang++ >/dev/null || ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  echo "fuzz: clang and its fuzzer runtime are missing; run scripts/install-deps.sh --dev" >&2
  exit 1
fi

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  targets=(tokenreader bmp tga png jpeg interpolator shapeblocks scene texture shader texturelevels recentfiles
    outputpath commandline)
fi

cmake --preset fuzz >/dev/null
build_targets=()
for t in "${targets[@]}"; do
  [[ -f "fuzz/fuzz_$t.cpp" ]] || { echo "fuzz: no target fuzz/fuzz_$t.cpp" >&2; exit 2; }
  build_targets+=("fuzz_$t")
done
cmake --build --preset fuzz -j 2 --target "${build_targets[@]}"

# Absolute paths: some targets work in a folder of their own.
root=$(pwd)
out="$root/build/fuzz"
mkdir -p "$out/logs"
summary=()
found_any=0
for t in "${targets[@]}"; do
  corpus="$out/corpus-$t"
  findings="$out/findings/$t"
  mkdir -p "$corpus" "$findings"
  args=("$corpus")
  [[ -d "fuzz/corpus/$t" ]] && args+=("$root/fuzz/corpus/$t")
  [[ -f "fuzz/$t.dict" ]] && args+=("-dict=$root/fuzz/$t.dict")
  if [[ -n "${FUZZ_RUNS:-}" ]]; then
    args+=("-runs=$FUZZ_RUNS")
  else
    args+=("-max_total_time=$seconds")
  fi
  args+=("-timeout=30" "-rss_limit_mb=3072" "-print_final_stats=1" "-artifact_prefix=$findings/")
  # Leaks inside the OpenGL and X libraries are left out, as in the tests.
  runner=(env "LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0")
  # These targets draw with OpenGL and need a display.
  [[ "$t" == texture || "$t" == shader || "$t" == texturelevels ]] &&
    runner+=(LIBGL_ALWAYS_SOFTWARE=1 scripts/with-display.sh)
  if [[ -n "${FUZZ_RUNS:-}" ]]; then limit="$FUZZ_RUNS runs"; else limit="$seconds s"; fi
  echo "== fuzz_$t ($limit)"
  start=$(date +%s)
  status=0
  "${runner[@]}" "$out/fuzz/fuzz_$t" "${args[@]}" >"$out/logs/$t.log" 2>&1 || status=$?
  took=$(($(date +%s) - start))
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/logs/$t.log" | tail -1 || true)
  cov=$(grep -o 'cov: [0-9]*' "$out/logs/$t.log" | tail -1 | cut -d' ' -f2 || true)
  ft=$(grep -o 'ft: [0-9]*' "$out/logs/$t.log" | tail -1 | cut -d' ' -f2 || true)
  count=$(find "$findings" -type f | wc -l)
  [[ $status -ne 0 || $count -gt 0 ]] && found_any=1
  line=$(printf '%-13s %12s execs %6s cov %7s ft %6ss  findings: %s' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$took" "$count")
  [[ $status -ne 0 ]] && line+="  (exit $status, see $out/logs/$t.log)"
  echo "$line"
  summary+=("$line")
done

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $found_any
