# Sourced by the tests that need an X server of their own. Sourcing makes $work, a scratch folder removed at
# exit together with Xvfb and the process in calvoraPid, when set. startXvfb [WIDTHxHEIGHT] starts Xvfb
# (1280x800 unless asked) on a display it picks itself, sets xvfbPid and exports DISPLAY; where Xvfb
# cannot start, it exits with status 77 (a skip).
#
# Tests run side by side, with other programs' X servers on the same machine (some in a chroot, whose lock
# files are not seen here). Xvfb takes the first display whose socket it can bind, the abstract one included,
# and tells which (-displayfd): no number is guessed, so none is shared. It never resets (-noreset): an X
# server whose last client leaves resets, and drops any client still connecting meanwhile, which on a busy
# machine is the next short-lived client (xdotool, the bus launcher, the program itself).
work=$(mktemp -d)
xvfbPid='' calvoraPid=''
cleanup() {
  [[ -n $calvoraPid ]] && kill "$calvoraPid" 2>/dev/null
  [[ -n $xvfbPid ]] && kill "$xvfbPid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

startXvfb() {
  Xvfb -displayfd 3 -noreset -screen 0 "${1:-1280x800}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfbPid=$!
  # The number comes as one line once the server takes connections; a busy machine may take a while.
  local number=''
  for _ in $(seq 600); do
    read -r number <"$work/display" && break
    number=''
    kill -0 "$xvfbPid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $number ]]; then
    if kill -0 "$xvfbPid" 2>/dev/null; then
      echo "FAIL: Xvfb gave no display within 60 s: $(tr '\n' ' ' <"$work/xvfb.log")"
      exit 1
    fi
    echo "SKIP: Xvfb could not start: $(tr '\n' ' ' <"$work/xvfb.log")"
    exit 77
  fi
  DISPLAY=:$number
  export DISPLAY
}
