#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the installation: every file in
# its place, the desktop entry, the scene-file type, the manual page and the icons, then
# runs the installed program on an installed example, in batch mode and (when there is a
# display) in its window, from a folder that holds none of its pictures.
# Usage: scripts/check-install.sh [BUILD_DIR]   (default build/release; run by CTest as
# the test InstallTree)
set -euo pipefail
build=$(cd "${1:-build/release}" && pwd)
work=$(mktemp -d)
window_pid=""
cleanup() {
  [[ -n "$window_pid" ]] && kill "$window_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check-install: $*" >&2
  exit 1
}

# Another prefix than the one the build was configured for: the program must find its
# pictures relative to its own folder.
prefix=$work/root/opt/scenolux
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"

share=$prefix/share
for file in bin/scenolux share/scenolux/Play.bmp share/scenolux/Pause.bmp share/scenolux/scenolux.bmp \
  share/scenolux/examples/demo.vsc share/scenolux/examples/parts/planet.inc share/man/man1/scenolux.1.gz \
  share/applications/scenolux.desktop share/mime/packages/scenolux.xml share/doc/scenolux/scene-language.md \
  share/doc/scenolux/copyright share/doc/scenolux/changelog.gz; do
  [[ -f "$prefix/$file" ]] || fail "$file was not installed"
done
[[ -x "$prefix/bin/scenolux" ]] || fail "bin/scenolux is not executable"

# The desktop entry: valid, and opening scene files.
desktop=$share/applications/scenolux.desktop
desktop-file-validate "$desktop" >"$work/desktop.log" 2>&1 || fail "desktop-file-validate: $(cat "$work/desktop.log")"
if grep -Eiq '(error|warning):' "$work/desktop.log"; then fail "desktop-file-validate: $(cat "$work/desktop.log")"; fi
grep -qx 'MimeType=application/x-scenolux-scene;' "$desktop" || fail "the desktop entry does not open scene files"
grep -qx 'Categories=Graphics;Education;3DGraphics;' "$desktop" || fail "the desktop entry's categories changed"
# It starts the program of this installation, with its icon.
grep -qx "Exec=$prefix/bin/scenolux %f" "$desktop" || fail "the desktop entry does not start $prefix/bin/scenolux: $(cat "$desktop")"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[[ -f "$icon" && "$icon" == "$prefix/"* ]] || fail "the desktop entry's icon $icon is not a picture of this installation"

# The scene-file type: the MIME database accepts it and maps *.vsc to it.
mkdir -p "$work/mime/packages"
cp "$share/mime/packages/scenolux.xml" "$work/mime/packages/"
XDG_DATA_DIRS=$work update-mime-database "$work/mime" >"$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
[[ -s "$work/mime.log" ]] && fail "update-mime-database: $(cat "$work/mime.log")"
grep -q 'application/x-scenolux-scene:\*\.vsc' "$work/mime/globs2" || fail "*.vsc is not a Scenolux scene"
grep -q 'Scenolux scene' "$share/mime/packages/scenolux.xml" || fail "the scene type's comment changed"

# The manual page: compressed, and man formats it without a warning.
page=$share/man/man1/scenolux.1.gz
gzip -t "$page" 2>/dev/null || fail "the manual page is not compressed with gzip"
MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$work/man.txt" 2>"$work/man.log" ||
  fail "man -l failed: $(cat "$work/man.log")"
[[ -s "$work/man.log" ]] && fail "man -l warns: $(cat "$work/man.log")"
for word in SYNOPSIS OPTIONS "EXIT STATUS" FILES EXAMPLES --render share/scenolux/examples; do
  grep -q -- "$word" "$work/man.txt" || fail "the manual page lacks '$word'"
done
grep -q '@SCENOLUX' "$work/man.txt" && fail "the manual page has a placeholder left"
# It names the folders of this installation, not those of the prefix the build was
# configured for.
gzip -dc "$page" | sed 's/\\://g; s/\\-/-/g' >"$work/man.1"
for folder in "$share/scenolux/examples" "$share/doc/scenolux/scene-language.md" "$prefix/lib"; do
  grep -qF -- "$folder" "$work/man.1" || fail "the manual page does not name $folder"
done
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
if [[ -n "$configured" && "$configured" != "$prefix" ]] && grep -qF -- "$configured/share" "$work/man.1"; then
  fail "the manual page names $configured, the prefix the build was configured for"
fi

# The icons: a PNG of the right size in each folder of the theme.
icons=0
for picture in "$share"/icons/hicolor/*/apps/scenolux.png; do
  [[ -f "$picture" ]] || fail "no icons were installed"
  size=$(basename "$(dirname "$(dirname "$picture")")")
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$picture")
  [[ "$(head -c 4 "$picture" | od -An -c | tr -d ' ')" == "211PNG" ]] || fail "$picture is not a PNG picture"
  [[ "$((w0 << 24 | w1 << 16 | w2 << 8 | w3))x$((h0 << 24 | h1 << 16 | h2 << 8 | h3))" == "$size" ]] ||
    fail "$picture is not $size pixels"
  icons=$((icons + 1))
done
((icons >= 5)) || fail "only $icons icon sizes were installed"

# Batch mode on an installed example: one picture per scene.
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
example=$share/scenolux/examples/demo.vsc
"$prefix/bin/scenolux" --render "$example" --output "$work/pictures" >"$work/render.log" 2>&1 ||
  fail "the installed program failed on $example: $(cat "$work/render.log")"
scenes=$(grep -c '^draw ' "$example")
pictures=$(find "$work/pictures" -name 'demo-*.png' | wc -l)
((pictures == scenes)) || fail "$pictures pictures for $scenes scenes: $(cat "$work/render.log")"

# The modules (video, dialogs) sit in the library folder, and the program finds them
# there: it records a short video.
for module in video.so dialogs.so; do
  [[ -n "$(find "$prefix" -path "*/scenolux/$module" -type f)" ]] || fail "the module $module was not installed"
done
printf 'resolution 32\nframespersec 4\nanimationlen 0.5\nsphere ball radius 0.5 end\ndraw ball\n' >"$work/ball.vsc"
"$prefix/bin/scenolux" --render "$work/ball.vsc" --output "$work/video" --video avi >"$work/video.log" 2>&1 ||
  fail "the installed program wrote no video: $(cat "$work/video.log")"
[[ -s "$work/video/ball-001.avi" ]] || fail "the installed program wrote no video: $(cat "$work/video.log")"

# The window: it starts with the example shown, its button pictures found in the data
# folder (a missing picture ends the program).
if [[ -n "${DISPLAY:-}" ]] && xdpyinfo >/dev/null 2>&1; then
  # Its list of recent files goes into the temporary folder, not the user's.
  XDG_CONFIG_HOME="$work/config" "$prefix/bin/scenolux" "$example" >"$work/window.log" 2>&1 &
  window_pid=$!
  for _ in $(seq 1 200); do
    grep -q 'Draw took' "$work/window.log" && break
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$window_pid" 2>/dev/null || fail "the installed program's window ended: $(cat "$work/window.log")"
  grep -q 'Draw took' "$work/window.log" || fail "the installed program drew nothing: $(cat "$work/window.log")"
  kill "$window_pid"
  wait "$window_pid" 2>/dev/null || true
  window_pid=""
else
  echo "check-install: no display, the window was not tried"
fi
echo "check-install: the installation in $prefix works"
