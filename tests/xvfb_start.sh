# Sourced by the tests that need an X server of their own. Sourcing makes $work, a scratch folder removed at
# exit together with Xvfb and the process in calvoraPid, when set. startXvfb [WIDTHxHEIGHT] starts Xvfb
# (1280x800 unless asked) on a display it picks itself, sets xvfbPid and exports DISPLAY; where Xvfb
# cannot start, it exits with status 77 (a skip).
#
# Tests run side by side, with other programs' X servers on the same machine. The display is one that no X
# server holds, neither by its lock file nor by its socket in the abstract namespace: a server in another mount
# namespace (a test in a chroot) leaves no lock file here, and X clients try its abstract socket first. The
# server never resets (-noreset): an X server whose last client leaves resets, and drops any client still
# connecting meanwhile, which on a busy machine is the next short-lived client (xdotool, the bus launcher,
# the program itself).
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
  local display number=''
  for display in $(seq 10 999); do
    [[ -e /tmp/.X$display-lock ]] && continue
    grep -qE "@/tmp/\.X11-unix/X$display\$" /proc/net/unix 2>/dev/null && continue
    : >"$work/display"
    Xvfb ":$display" -displayfd 3 -noreset -screen 0 "${1:-1280x800}x24" -nolisten tcp \
      3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfbPid=$!
    # The number comes as one line once the server takes connections; a busy machine may take a while.
    for _ in $(seq 600); do
      read -r number <"$work/display" && break
      number=''
      kill -0 "$xvfbPid" 2>/dev/null || break
      sleep 0.1
    done
    [[ -n $number ]] && break
    if kill -0 "$xvfbPid" 2>/dev/null; then
      echo "FAIL: Xvfb gave no display within 60 s: $(tr '\n' ' ' <"$work/xvfb.log")"
      exit 1
    fi
    # Taken meanwhile by another server: the next display.
    grep -q "already active\|Server is already" "$work/xvfb.log" || break
  done
  if [[ -z $number ]]; then
    echo "SKIP: Xvfb could not start: $(tr '\n' ' ' <"$work/xvfb.log")"
    exit 77
  fi
  DISPLAY=:$number
  export DISPLAY
}
