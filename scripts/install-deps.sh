#!/usr/bin/env bash
# Installs, with apt-get, whatever a fresh Debian 12 machine lacks to build calvora and calvoracon and to run
# them; without a display also Xvfb, to run calvora on a virtual one. Safe to run again: it installs only what
# is missing. The tools of the tests come from scripts/install-test-deps.sh.
set -euo pipefail
source "$(dirname "$0")/apt-missing.sh"

packages=(
  build-essential cmake
  pkgconf                           # pkg-config: finds libxcb for the build
  qt6-base-dev libgl-dev            # the window
  librsvg2-bin                      # renders the icon to PNG at build time
  qt6-translations-l10n             # Qt's own texts (standard buttons, error box) in Turkish
  fonts-liberation2                 # a sans-serif with the metrics the layout was drawn for
  libxcb1-dev                       # window: asks the X server named whether it answers, before Qt starts
)
if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
  packages+=(xvfb xauth)            # no display: calvora runs under xvfb-run
fi
installMissing "${packages[@]}"
