#!/usr/bin/env bash
# Installs everything Scenolux needs to build, test and run on Debian 12.
# Usage: scripts/install-deps.sh [--dev]   (--dev adds clang's fuzzer and sanitizer runtimes, ImageMagick, perf and the ffmpeg tool for the benchmarks)
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  libx11-dev libxext-dev libxrender-dev libxft-dev libfontconfig-dev libxtst-dev
  libgl-dev libglx-dev libgl1-mesa-dri libglu1-mesa-dev libglew-dev
  libgtk-3-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  xvfb xauth xdotool x11-utils fonts-dejavu-core
  desktop-file-utils man-db groff-base shared-mime-info lintian
)
if [[ "${1:-}" == "--dev" ]]; then
  # ffmpeg: only the recording benchmark's comparison runs the command-line tool.
  # linux-perf: for profiling by hand.
  packages+=(clang libclang-rt-14-dev imagemagick ffmpeg linux-perf)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if (( ${#missing[@]} )); then
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
