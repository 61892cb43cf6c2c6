# Sourced by the tests that need an X server of their own. Sourcing makes $work, a scratch folder removed at
# exit together with Xvfb and the process in calvoraPid, when set. startXvfb starts Xvfb on a display it picks
# itself, sets xvfbPid and exports DISPLAY; where Xvfb cannot start, it exits with status 77 (a skip).
#
# The display is one that no X server holds, neither by its lock file nor by its socket in the abstract
# namespace: a server in another mount namespace (a test in a chroot) leaves no lock file here, and X clients
# try its abstract socket first.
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
  local display
  for display in $(seq 10 999); do
    [[ -e /tmp/.X$display-lock ]] && continue
    grep -qE "@/tmp/\.X11-unix/X$display\$" /proc/net/unix 2>/dev/null && continue
    : >"$work/display"
    Xvfb ":$display" -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfbPid=$!
    for _ in $(seq 100); do
      [[ -s $work/display ]] && break
      kill -0 "$xvfbPid" 2>/dev/null || break
      sleep 0.1
    done
    [[ -s $work/display ]] && break
    kill "$xvfbPid" 2>/dev/null
    # Taken meanwhile by another server: the next display.
    grep -q "already active\|Server is already" "$work/xvfb.log" || break
  done
  if [[ ! -s $work/display ]]; then
    echo "SKIP: Xvfb could not start: $(tr '\n' ' ' <"$work/xvfb.log")"
    exit 77
  fi
  DISPLAY=:$(head -1 "$work/display")
  export DISPLAY
}
