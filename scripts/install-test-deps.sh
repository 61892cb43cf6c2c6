#!/usr/bin/env bash
# Installs, with apt-get, what the tests, the benchmarks, the fuzzing and the package check need beyond
# building and running (scripts/install-deps.sh), and generates the locales the tests run under. Safe to run
# again: it does only what is missing.
set -euo pipefail
source "$(dirname "$0")/apt-missing.sh"

packages=(
  libgtest-dev libgmock-dev         # tests
  libbenchmark-dev                  # benchmarks
  libboost-dev                      # big-integer reference in the tests
  xvfb xauth                        # the real window on a virtual display
  xdotool xclip x11-utils scrot     # the real window driven by real input: clicks, clipboard, icon, screenshot
  desktop-file-utils appstream      # checks of the menu entry and the software-centre entry
  mandoc groff-base                 # checks of the manual pages
  clang libclang-rt-14-dev          # libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer
  clang-format                      # the layout check of every C++ file against .clang-format
  attr                              # setfattr and getfattr: the list file tests' extended attributes
  debhelper lintian git             # the Debian package, built from the tree and checked (scripts/package.sh)
  locales                           # the user's number and time formats (tr_TR, en_US)
  at-spi2-core python3-pyatspi dbus dbus-x11  # window: its accessible tree read over the accessibility bus
  qt6-gtk-platformtheme gnome-themes-extra    # window: the desktop's own light and dark themes (GTK 3, Adwaita)
  openbox                                     # window: a window manager's frame on small and scaled screens
  orca speech-dispatcher speech-dispatcher-audio-plugins  # what the Orca screen reader says of it
)
installMissing "${packages[@]}"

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
