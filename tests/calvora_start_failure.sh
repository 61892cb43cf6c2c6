#!/usr/bin/env bash
# calvora in an address space too small for its arrays, under Xvfb: it says why on standard error, shows
# its out-of-memory box, and once the box is closed (Enter, as a user would) ends by itself with status 1 —
# no crash, no core dump. Exit 77 (skipped) where Xvfb or xdotool is missing, or for a program built with
# AddressSanitizer (second argument "sanitized"), which cannot start in a limited address space.
set -u
program=$1
[[ ${2:-} == sanitized ]] && { echo "AddressSanitizer needs far more address space than the limit: skipped"; exit 77; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed: skipped"; exit 77; }
command -v xdotool >/dev/null || { echo "xdotool is not installed: skipped"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

xvfb-run -a -s "-screen 0 1280x800x24 -noreset" bash -c '
  program=$0
  # 1.5 GB of address space: Qt starts, the 1.6 GB of arrays cannot be had.
  ( ulimit -v 1500000; ulimit -c unlimited; exec "$program" ) 2>err.txt & pid=$!
  box=$(timeout 20 xdotool search --sync --name "^calvora - Hata\$" | head -1)
  if [[ -z $box ]]; then
    echo "FAIL: no error box appeared"
    kill "$pid" 2>/dev/null; wait "$pid"; cat err.txt; exit 1
  fi
  kill -0 "$pid" 2>/dev/null || { echo "FAIL: the program ended while its box was shown"; exit 1; }
  xdotool windowfocus --sync "$box" key Return
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: still running 10 s after its box was closed"
    kill -9 "$pid"; wait "$pid"; exit 1
  fi
  wait "$pid"
  echo "status=$?" >status.txt' "$program"
[[ -f status.txt ]] || exit 1

status=0
fail() {
  echo "FAIL: $*"
  status=1
}
code=$(sed -n 's/^status=//p' status.txt)
message=$(cat err.txt)
[[ $code == 1 ]] || fail "exit status $code after the box was closed, not 1 (above 128: killed by a signal)"
[[ $message == *"calvora: başlatılamadı: Bellek yetersiz: pencerenin dizileri için "*" MB ayrılamadı"* ]] ||
  fail "no out-of-memory line naming the window's arrays on standard error"
[[ $message != *"core dumped"* && $message != *"terminate called"* && $message != *Sanitizer* ]] ||
  fail "crash report: $message"
compgen -G "core*" >/dev/null && fail "a core file was written"
((status == 0)) && echo "out-of-memory box shown, closed, exit status 1: $message"
exit $status
