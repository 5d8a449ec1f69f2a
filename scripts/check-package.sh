#!/usr/bin/env bash
# Builds the Debian package (cmake --workflow --preset package, into build/package/) and
# checks it without installing it: lintian finds no error in it, it declares its
# dependencies, apt can satisfy them, and the program unpacked into a temporary root
# draws the demo from there.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "check-package: $*" >&2
  exit 1
}

rm -f build/package/scenolux_*.deb
cmake --workflow --preset package >"$work/build.log" 2>&1 || fail "building the package failed: $(tail -30 "$work/build.log")"
debs=(build/package/scenolux_*.deb)
[[ -f "${debs[0]}" ]] || fail "no package was made: $(tail -30 "$work/build.log")"
deb=$(cd "$(dirname "${debs[0]}")" && pwd)/$(basename "${debs[0]}")

# The libraries the program links come from dpkg-shlibdeps; the OpenGL driver it loads
# at run time is named by hand.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libstdc++6 libgtk-3-0 libglew2.2 libpng16-16 libjpeg62-turbo libx11-6 libgl1-mesa-dri; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "the package does not depend on $package: $depends"
done
# The modules' libraries count too (FFmpeg's name carries its version).
[[ "$depends" == *libavcodec* ]] || fail "the package does not depend on FFmpeg's libavcodec: $depends"
[[ "$(dpkg-deb -f "$deb" Package)" == scenolux ]] || fail "the package is not called scenolux"

# Debian's own checks: no error (E:). Warnings and notes are printed for the reader.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps.sh)"
lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
if grep -q '^E: ' "$work/lintian.log"; then fail "lintian finds errors: $(cat "$work/lintian.log")"; fi
grep -q '^[WIP]: ' "$work/lintian.log" && echo "check-package: lintian's remarks:" && cat "$work/lintian.log"
if command -v apt-get >/dev/null; then
  apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    fail "apt cannot install the package: $(cat "$work/apt.log")"
fi

# Unpacked somewhere else than /usr, the program still finds its pictures and examples.
dpkg-deb -x "$deb" "$work/root"
program=$work/root/usr/bin/scenolux
demo=$work/root/usr/share/scenolux/examples/demo.vsc
for file in "$program" "$demo" "$work/root/usr/share/scenolux/Play.bmp" "$work/root/usr/share/man/man1/scenolux.1.gz" \
  "$work/root/usr/share/applications/scenolux.desktop" "$work/root/usr/share/mime/packages/scenolux.xml" \
  "$work/root/usr/share/icons/hicolor/48x48/apps/scenolux.png" "$work/root/usr/share/doc/scenolux/copyright"; do
  [[ -f "$file" ]] || fail "${file#"$work/root"} is not in the package"
done
# The manual page and the desktop entry name the package's folders.
gzip -dc "$work/root/usr/share/man/man1/scenolux.1.gz" | sed 's/\\://g; s/\\-/-/g' | grep -qF /usr/share/scenolux/examples ||
  fail "the manual page does not name /usr/share/scenolux/examples"
grep -qx 'Exec=/usr/bin/scenolux %f' "$work/root/usr/share/applications/scenolux.desktop" ||
  fail "the desktop entry does not start /usr/bin/scenolux"
# The changelog's latest entry is this version (resources/changelog gets an entry for each).
version=$(dpkg-deb -f "$deb" Version)
latest=$(gzip -dc "$work/root/usr/share/doc/scenolux/changelog.gz" | sed -n '1s/^scenolux (\([^)]*\)).*/\1/p')
[[ "$latest" == "$version" ]] || fail "the changelog's latest entry is $latest, the package $version (resources/changelog)"
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && "$program" --render "$demo" --output "$work/pictures") >"$work/render.log" 2>&1 ||
  fail "the packaged program failed on the demo: $(cat "$work/render.log")"
scenes=$(grep -c '^draw ' "$demo")
pictures=$(find "$work/pictures" -name 'demo-*.png' | wc -l)
((pictures == scenes)) || fail "$pictures pictures for $scenes scenes: $(cat "$work/render.log")"
# Its modules load from there too: it records a short video.
printf 'resolution 32\nframespersec 4\nanimationlen 0.5\nsphere ball radius 0.5 end\ndraw ball\n' >"$work/ball.vsc"
(cd "$work/elsewhere" && "$program" --render "$work/ball.vsc" --output "$work/video" --video avi) >"$work/video.log" 2>&1 ||
  fail "the packaged program wrote no video: $(cat "$work/video.log")"
[[ -s "$work/video/ball-001.avi" ]] || fail "the packaged program wrote no video: $(cat "$work/video.log")"
echo "check-package: $deb works"
