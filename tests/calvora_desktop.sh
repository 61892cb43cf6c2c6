#!/usr/bin/env bash
# The real calvora on a desktop of its own: Xvfb, a session bus, the accessibility bus and the openbox window
# manager (orca_session.sh), with the Orca screen reader and its captured speech when --orca is given. A
# Python check then drives the window with real key events (xdotool) and reads it over the accessibility bus
# (pyatspi); it gets calvora's working folder, the file Orca's speech goes to and calvora's process id. Skipped, with the reason,
# only where Xvfb cannot start.
#
# Usage: calvora_desktop.sh [--orca] PROGRAM CHECK.py
set -u
orca=0
[[ $1 == --orca ]] && orca=1 && shift
program=$(realpath "$1")
check=$(realpath "$2")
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

source "$here/xvfb_start.sh"  # $work, and its cleanup at exit
desktopCleanup() {
  orcaSessionStop
  cleanup
}
trap desktopCleanup EXIT
startXvfb
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
if ((orca)); then
  orcaSessionStart "$work/session" || exit 1
else
  desktopSessionStart "$work/session" || exit 1
fi

mkdir "$work/run"
(cd "$work/run" && exec "$program") >"$work/calvora.log" 2>&1 &
calvoraPid=$!

timeout 600 "$python" "$check" "$work/run" "$_orcaSpoken" "$calvoraPid"
status=$?
((status == 124)) && echo "FAIL: the check did not end within 600 s"
# A check that closes the window says so first (closed-by-check); calvora must then end with status 0.
if [[ -e $work/run/closed-by-check ]]; then
  wait $calvoraPid
  calvoraStatus=$?
  calvoraPid=''
  ((calvoraStatus == 0)) || {
    echo "FAIL: calvora, closed, ended with status $calvoraStatus: $(cat "$work/calvora.log")"
    status=1
  }
elif ! kill -0 $calvoraPid 2>/dev/null; then
  echo "FAIL: calvora ended: $(cat "$work/calvora.log")"
  status=1
fi
if ((status != 0 && orca)); then
  echo "--- what Orca said:"
  orcaSpoken
fi
exit $status
