#!/usr/bin/env bash
# The real calvora as a screen reader meets it: on Xvfb, in its own session bus with the accessibility bus
# (at-spi-bus-launcher) started, with Qt's accessibility on; calvora_accessibility.py reads the accessible
# tree over the bus with pyatspi and checks it, and walks Tab and Shift+Tab on the window with real key
# presses (xdotool). Skipped, with the reason, only where Xvfb cannot start.
#
# Usage: calvora_accessibility.sh PROGRAM
set -u
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")

source "$here/desktop_tools.sh"
requireDesktopTools xdotool

source "$(dirname "$0")/xvfb_start.sh"
startXvfb
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# Everything below runs on a session bus of its own, which ends with it.
dbus-run-session -- bash -c '
  launcher=$1 program=$2 python=$3 check=$4 work=$5
  "$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
  launcherPid=$!
  (cd "$work" && QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$program") >"$work/calvora.log" 2>&1 &
  calvoraPid=$!
  timeout 150 "$python" "$check"
  status=$?
  kill -0 $calvoraPid 2>/dev/null || { echo "FAIL: calvora ended: $(cat "$work/calvora.log")"; status=1; }
  kill $calvoraPid $launcherPid 2>/dev/null
  wait
  exit $status' bash "$launcher" "$program" "$python" "$here/calvora_accessibility.py" "$work" 2>"$work/bus.log"
status=$?
((status == 124)) && echo "FAIL: the check did not end within 150 s"
((status == 0)) || sed 's/^/bus: /' "$work/bus.log"
exit $status
