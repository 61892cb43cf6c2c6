#!/usr/bin/env bash
# Installs, with apt-get, whatever a fresh Debian 12 machine lacks to build, run and test calvora.
set -euo pipefail

packages=(
  build-essential cmake
  qt6-base-dev libgl-dev            # the window
  fonts-liberation2                 # a sans-serif with the metrics the layout was drawn for
  libgtest-dev libgmock-dev         # tests
  libbenchmark-dev                  # benchmarks
  libboost-dev                      # big-integer reference in the tests
  xvfb xauth                        # the window without a display
  librsvg2-bin                      # renders the icon to PNG at build time
  desktop-file-utils appstream      # checks of the menu entry and the software-centre entry
  xdotool xclip x11-utils scrot     # the real window driven by real input: clicks, clipboard, icon, screenshot
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
