#!/usr/bin/env bash
# Installs, with apt-get, whatever a fresh Debian 12 machine lacks to build, run and test calvora, and
# generates the locales the tests run under. Safe to run again: it does only what is missing.
set -euo pipefail

packages=(
  build-essential cmake
  qt6-base-dev libgl-dev            # the window
  qt6-translations-l10n             # Qt's own texts (standard buttons, error box) in Turkish
  fonts-liberation2                 # a sans-serif with the metrics the layout was drawn for
  locales                           # the user's number and time formats (tr_TR, en_US)
  libgtest-dev libgmock-dev         # tests
  libbenchmark-dev                  # benchmarks
  libboost-dev                      # big-integer reference in the tests
  xvfb xauth                        # the window without a display
  librsvg2-bin                      # renders the icon to PNG at build time
  desktop-file-utils appstream      # checks of the menu entry and the software-centre entry
  xdotool xclip x11-utils scrot     # the real window driven by real input: clicks, clipboard, icon, screenshot
  clang libclang-rt-14-dev          # libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer
  libxcb1-dev at-spi2-core python3-pyatspi dbus dbus-x11  # window: X server check (build); accessibility-bus test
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

# Locales the tests need: Turkish (decimal comma) and US English (12-hour time).
locales=("tr_TR.UTF-8 UTF-8" "en_US.UTF-8 UTF-8")
available=$(locale -a)
generate=0
for entry in "${locales[@]}"; do
  name=${entry%% *}                                        # tr_TR.UTF-8
  short=${name%%.*}.utf8                                   # tr_TR.utf8, as locale -a lists it
  grep -qxF "$short" <<<"$available" && continue
  if ! grep -qxF "$entry" /etc/locale.gen; then
    # Uncomment the line if it is there, add it if not.
    if grep -qxF "# $entry" /etc/locale.gen; then
      sed -i "s/^# $entry\$/$entry/" /etc/locale.gen
    else
      echo "$entry" >>/etc/locale.gen
    fi
  fi
  generate=1
done
if ((generate)); then
  echo "generating locales: ${locales[*]}"
  locale-gen >/dev/null
fi
