#!/usr/bin/env bash
# The real calvora: without any display, or with one that does not answer, it says so in one line and exits
# 1; with a display (Xvfb) it starts and keeps its window open. Exit 77 (skipped) where Xvfb is not installed
# and the first parts passed.
set -u
program=$1
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 >/dev/null)
code=$?
[[ $code == 1 ]] || fail "without a display the exit status is $code, not 1"
[[ $(printf '%s\n' "$message" | wc -l) == 1 ]] || fail "expected one line on standard error, got: $message"
[[ $message == *"xvfb-run calvora"* ]] || fail "the line does not tell how to run headless: $message"

# A display that is named but has no X server behind it: the same kind of line, status 1, no abort. The
# display number is one with no server socket and no lock file, far above those xvfb-run takes (99 on).
number=1099
while [[ -e /tmp/.X11-unix/X$number || -e /tmp/.X$number-lock ]]; do number=$((number + 1)); done
for platform in "" xcb; do
  message=$(env -u WAYLAND_DISPLAY DISPLAY=:$number QT_QPA_PLATFORM=$platform "$program" 2>&1 >/dev/null)
  code=$?
  what="DISPLAY=:$number, QT_QPA_PLATFORM=${platform:-(empty)}"
  [[ $code == 1 ]] || fail "$what: the exit status is $code, not 1"
  [[ $(printf '%s\n' "$message" | wc -l) == 1 ]] || fail "$what: expected one line on standard error, got: $message"
  [[ $message == "calvora: ekrana bağlanılamadı (DISPLAY: :$number); ekransız çalıştırmak için: xvfb-run calvora" ]] ||
    fail "$what: the line is: $message"
done

if ! command -v xvfb-run >/dev/null; then
  ((status == 0)) || exit 1
  echo "SKIP: xvfb-run is not installed (scripts/install-test-deps.sh installs it): the run with a display"
  exit 77
fi
# Still running after three seconds: started, showed its window and waits for the user.
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$0" & pid=$!
  sleep 3
  kill -0 "$pid" 2>/dev/null || exit 1
  kill "$pid"; wait "$pid"; exit 0' "$program" >/dev/null 2>&1 || fail "calvora did not stay up under Xvfb"
exit $status
