#!/usr/bin/env bash
# The window's text under the desktop's own themes, as a user gets them: on Xvfb, with Qt's GTK 3 platform
# theme (Debian's qt6-gtk-platformtheme) and GTK_THEME Adwaita, then Adwaita:dark, then Adwaita:dark with
# another style asked for (QT_STYLE_OVERRIDE=Windows). contrast_theme_check measures every control's text
# on the pixels the X server shows: under each dark desktop no caption stands out less than under the light
# one (or than 4.5:1), and the list boxes' lines at least 4.5:1. Prints the figures side by side and saves
# the window under Adwaita:dark. Skipped, with the reason, only where Xvfb cannot start.
#
# Usage: contrast_themes.sh CHECK_PROGRAM SCREENSHOT_DIR
set -u
check=$(realpath "$1")
screenshotDir=$2
status=0

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit 77
fi
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null)
if [[ ! -e $plugins/platformthemes/libqgtk3.so ]]; then
  echo "FAIL: Qt's GTK 3 platform theme is not installed (qt6-gtk-platformtheme; scripts/install-test-deps.sh installs it)"
  exit 1
fi

source "$(dirname "$0")/xvfb_start.sh"
startXvfb
unset WAYLAND_DISPLAY QT_STYLE_OVERRIDE
export QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME=gtk3 GSETTINGS_BACKEND=memory XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$screenshotDir"

run() { # name desktop GTK_THEME [VAR=value...]: one run of the check, its figures in $work/name
  local name=$1 desktop=$2 theme=$3
  shift 3
  local reference=
  [[ $name != light ]] && reference=$work/light
  if ! env GTK_THEME="$theme" CALVORA_DESKTOP="$desktop" CALVORA_FIGURES="$work/$name" \
    CALVORA_REFERENCE="$reference" CALVORA_SCREENSHOT="$screenshotDir/calvora-$name.png" "$@" \
    "$check" >"$work/$name.log" 2>&1; then
    echo "FAIL: under $name (GTK_THEME=$theme $*):"
    grep -v '^\[\|^$' "$work/$name.log" | sed 's/^/  /'
    status=1
  fi
}
run light light Adwaita
[[ -s $work/light ]] || {
  echo "FAIL: no figures under the light theme"
  cat "$work/light.log"
  exit 1
}
run adwaita-dark dark Adwaita:dark
run adwaita-dark-windows-style dark Adwaita:dark QT_STYLE_OVERRIDE=Windows

printf '%-13s %10s %14s %28s\n' control light Adwaita:dark "Adwaita:dark, Windows style"
join <(sort "$work/light") <(sort "$work/adwaita-dark") | join - <(sort "$work/adwaita-dark-windows-style") |
  awk '{ printf "%-13s %8.2f:1 %12.2f:1 %26.2f:1   (%s on %s | %s on %s)\n", $1, $2, $5, $8, $3, $4, $6, $7 }'
echo "the window under Adwaita:dark: $screenshotDir/calvora-adwaita-dark.png"
exit $status
