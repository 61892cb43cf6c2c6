#!/usr/bin/env bash
# What the Orca screen reader says of calvora's results: the real program on Xvfb under a window manager,
# with Orca running and speech-dispatcher writing what would be spoken to a file (orca_session.sh).
# calvora_orca.py puts the keyboard focus on each computing button, presses Return (a real key event) and
# looks for the result in what Orca said. Skipped, with the reason, only where Xvfb cannot start.
#
# Usage: calvora_orca.sh PROGRAM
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
  [[ -n ${CALVORA_ORCA_KEEP:-} ]] && echo "kept: $work" || rm -rf "$work"
}
trap cleanup EXIT

source "$here/xvfb_start.sh"
startXvfb
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
orcaSessionStart "$work/session" || exit 1

# Two rows whose results are known: Parça gives 280 whichever way it is computed.
mkdir "$work/run"
printf '1\t2\t3\t4\n5\t6\t7\t8\n' >"$work/run/hizlist.txt"
(cd "$work/run" && exec "$program") >"$work/calvora.log" 2>&1 &
calvoraPid=$!

timeout 200 "$python" "$here/calvora_orca.py" "$_orcaSpoken"
status=$?
((status == 124)) && echo "FAIL: the check did not end within 200 s"
kill -0 $calvoraPid 2>/dev/null || {
  echo "FAIL: calvora ended: $(cat "$work/calvora.log")"
  status=1
}
if ((status != 0)); then
  echo "--- what Orca said:"
  orcaSpoken
fi
exit $status
