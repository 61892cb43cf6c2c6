# Sourced by the tests that need an X server of their own. Sourcing makes $work, a scratch folder removed at
# exit together with Xvfb and the process in calvoraPid, when set. startXvfb [WIDTHxHEIGHT] starts Xvfb
# (1280x800 unless asked) on a display it picks itself, sets xvfbPid and exports DISPLAY; where Xvfb cannot
# start, it exits with status 77 (a skip).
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
  # Up to three tries: with many X servers starting at once on the machine, one may take a display and end
  # before it answers.
  local try
  for try in 1 2 3; do
    : >"$work/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1280x800}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfbPid=$!
    for _ in $(seq 100); do
      [[ -s $work/display ]] && break
      kill -0 "$xvfbPid" 2>/dev/null || break
      sleep 0.1
    done
    if [[ -s $work/display ]]; then
      DISPLAY=:$(head -1 "$work/display")
      export DISPLAY
      for _ in $(seq 50); do
        xprop -root >/dev/null 2>&1 && return 0
        kill -0 "$xvfbPid" 2>/dev/null || break
        sleep 0.1
      done
    fi
    kill "$xvfbPid" 2>/dev/null
    wait "$xvfbPid" 2>/dev/null
    xvfbPid=''
  done
  echo "SKIP: Xvfb could not start: $(tr '\n' ' ' <"$work/xvfb.log")"
  exit 77
}
