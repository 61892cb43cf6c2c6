#!/usr/bin/env bash
# Long runs of the real calvora as a person meets them, on Xvfb under a window manager, driven by real key
# events (xdotool) and read over the accessibility bus (calvora_runs.py): the question before the first
# long click of a fresh window, Escape stopping a run, and keys pressed during a run not replayed after it.
# Skipped, with the reason, only where Xvfb cannot start.
#
# Usage: calvora_runs.sh PROGRAM
set -u
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
skip=77

if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed"
  exit $skip
fi
source "$here/orca_session.sh"
python=/usr/bin/python3  # Debian's, which python3-pyatspi installs for
missing=$(orcaMissing)
command -v xdotool >/dev/null || missing+=" xdotool"
"$python" -c 'import pyatspi' 2>/dev/null || missing+=" python3-pyatspi"
if [[ -n ${missing// /} ]]; then
  echo "FAIL: not installed:$missing (scripts/install-test-deps.sh installs them)"
  exit 1
fi

work=$(mktemp -d)
xvfbPid='' calvoraPid=''
cleanup() {
  [[ -n $calvoraPid ]] && kill "$calvoraPid" 2>/dev/null
  orcaSessionStop
  [[ -n $xvfbPid ]] && kill "$xvfbPid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

source "$here/xvfb_start.sh"
startXvfb
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
desktopSessionStart "$work/session" || exit 1

mkdir "$work/run"
(cd "$work/run" && exec "$program") >"$work/calvora.log" 2>&1 &
calvoraPid=$!

timeout 600 "$python" "$here/calvora_runs.py"
status=$?
((status == 124)) && echo "FAIL: the check did not end within 600 s"
kill -0 $calvoraPid 2>/dev/null || {
  echo "FAIL: calvora ended: $(cat "$work/calvora.log")"
  status=1
}
exit $status
