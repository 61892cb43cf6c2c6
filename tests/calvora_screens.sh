#!/usr/bin/env bash
# The real calvora where its layout does not fit: on Xvfb screens of 1920x1080 at QT_SCALE_FACTOR=2 and of
# 1024x600, framed by a window manager (openbox), under the desktop's dark theme (Qt's GTK 3 platform theme,
# Adwaita:dark). calvora_screens.py checks over the accessibility bus that the window and its title bar lie
# on the screen and that scrolling reaches every control; the window is saved as
# SCREENSHOT_DIR/calvora-scale2-1920x1080.png and calvora-1024x600.png. Skipped, with the reason, only where
# Xvfb cannot start.
#
# Usage: calvora_screens.sh PROGRAM SCREENSHOT_DIR
set -u
program=$(realpath "$1")
screenshotDir=$(realpath -m "$2")
here=$(dirname "$(realpath "$0")")

source "$here/desktop_tools.sh"
requireDesktopTools openbox xdotool xwininfo xprop scrot
mkdir -p "$screenshotDir"

status=0
for screen in 1920x1080@2 1024x600@1; do
  size=${screen%@*} scale=${screen#*@}
  name=calvora-$size.png
  ((scale != 1)) && name=calvora-scale$scale-$size.png
  (
    source "$here/xvfb_start.sh"  # a scratch folder and an X server for this screen, gone with the subshell
    startXvfb "$size"
    export XDG_RUNTIME_DIR=$work/runtime GSETTINGS_BACKEND=memory
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM QT_STYLE_OVERRIDE
    echo "== $size at scale $scale"
    dbus-run-session -- bash -c '
      launcher=$1 program=$2 python=$3 check=$4 work=$5 scale=$6 width=$7 height=$8 screenshot=$9
      openbox >"$work/openbox.log" 2>&1 &
      openboxPid=$!
      for _ in $(seq 300); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window ||
        { echo "FAIL: openbox did not come up within 30 s: $(cat "$work/openbox.log")"; exit 1; }
      "$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
      launcherPid=$!
      (cd "$work" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_SCALE_FACTOR=$scale QT_QPA_PLATFORMTHEME=gtk3 \
        GTK_THEME=Adwaita:dark exec "$program") >"$work/calvora.log" 2>&1 &
      calvoraPid=$!
      timeout 200 "$python" "$check" "$width" "$height" "$screenshot"
      status=$?
      ((status == 124)) && echo "FAIL: the check did not end within 200 s"
      kill -0 $calvoraPid 2>/dev/null || { echo "FAIL: calvora ended: $(cat "$work/calvora.log")"; status=1; }
      kill $calvoraPid $launcherPid $openboxPid 2>/dev/null
      wait
      exit $status' bash "$launcher" "$program" "$python" "$here/calvora_screens.py" "$work" "$scale" \
      "${size%x*}" "${size#*x}" "$screenshotDir/$name" 2>"$work/bus.log"
  ) || status=1
  echo "window: $screenshotDir/$name"
done
exit $status
