#!/usr/bin/env bash
# Proves the README's two commands on a fresh Debian 12 machine: a minimal bookworm root made with debootstrap
# (scripts/fresh-root.sh), a clean clone of this repository's committed HEAD in it, then, inside a chroot, as
# root, without a display and without standard input:
#   1. `bash scripts/run.sh`  - installs what is missing, builds, starts calvora under xvfb-run; no test,
#                               benchmark, fuzzing or packaging tool may come with it; the check then installs
#                               its own xdotool and scrot, waits for the window, saves a screenshot of it and
#                               closes the program;
#   2. `bash scripts/test.sh` - builds everything and runs every test, in the same root.
# Each command is timed; the logs, the screenshot and a summary land in the work folder. A failure names the
# step and its log, and exits with status 1.
#
# Run by CI (.ci/run). Needs root, the Debian archive and about 6 GB of disk.
#
# Usage: bash scripts/fresh-machine-check.sh [WORK_DIR]      (default /work/fresh)
#   WORK_DIR/bookworm-base  the debootstrap result: made once, kept, never changed, so a rerun is quick
#   WORK_DIR/root           this run's machine: a fresh copy of the base (replaced by the next run)
#   WORK_DIR/run.log, test.log, window.png, summary.txt
set -euo pipefail
summary=$(realpath -m "${1:-/work/fresh}")/summary.txt
source "$(dirname "$0")/fresh-root.sh"
root=$work/root

freshRoot "$root"
cloneInto "$root/root/calvora"
before=$(installedIn "$root")

# ---- 1. bash scripts/run.sh: installs, builds and starts the window under xvfb-run -----------------------
started=$SECONDS
inRoot "$root" bash -c 'cd /root/calvora && exec bash scripts/run.sh' </dev/null >"$work/run.log" 2>&1 &
runPid=$!
calvoraPid=
while kill -0 $runPid 2>/dev/null; do
  for pid in $(processesIn "$root"); do
    [[ $(cat "/proc/$pid/comm" 2>/dev/null) == calvora ]] && calvoraPid=$pid
  done
  [[ -n $calvoraPid ]] && break
  sleep 1
done
if [[ -z $calvoraPid ]]; then
  wait $runPid && code=0 || code=$?
  tail -30 "$work/run.log" | tee -a "$summary"
  fail "bash scripts/run.sh ended with status $code before calvora started; see $work/run.log"
fi
calvoraStarted=$SECONDS
came=$(comm -13 <(echo "$before") <(installedIn "$root"))
tools=$(among "$testTools" <<<"$came")
[[ -z $tools ]] || fail "bash scripts/run.sh installed test, benchmark, fuzzing or packaging tools: $tools; see $work/run.log"
note "bash scripts/run.sh: $(wc -l <<<"$came") packages installed, no test, benchmark, fuzzing or packaging tool among them"
environment=$(tr '\0' '\n' <"/proc/$calvoraPid/environ" | grep -E '^(DISPLAY|XAUTHORITY)=' || true)
# The check's own tools, which scripts/run.sh does not install: finding the window and its screenshot.
aptIn "$root" install --no-install-recommends xdotool scrot >"$work/check-tools.log" 2>&1 ||
  fail "installing xdotool and scrot for the check failed; see $work/check-tools.log"
window=
for _ in $(seq 120); do
  # shellcheck disable=SC2086
  window=$(inRoot "$root" $environment xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -1 || true)
  [[ -n $window ]] && break
  kill -0 "$calvoraPid" 2>/dev/null || break
  sleep 0.5
done
if [[ -z $window ]]; then
  tail -30 "$work/run.log" | tee -a "$summary"
  fail "calvora started but showed no window \"Form1\"; see $work/run.log"
fi
note "bash scripts/run.sh: calvora started after $(clock $((calvoraStarted - started))), its window is up"
sleep 2
# shellcheck disable=SC2086
inRoot "$root" $environment scrot --overwrite /tmp/window.png && cp "$root/tmp/window.png" "$work/window.png" &&
  note "screenshot of the window: $work/window.png"
kill "$calvoraPid"
wait $runPid || true

# ---- 2. bash scripts/test.sh: builds everything and runs every test ---------------------------------------
started=$SECONDS
if inRoot "$root" bash -c 'cd /root/calvora && exec bash scripts/test.sh' </dev/null >"$work/test.log" 2>&1; then
  outcome="passed"
else
  outcome="FAILED (status $?)"
fi
note "bash scripts/test.sh: $outcome after $(clock $((SECONDS - started)))"
grep -E 'tests passed|tests failed out of|^\s+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess|Not Run)' \
  "$work/test.log" | tee -a "$summary" || true
[[ $outcome == passed ]] || {
  tail -40 "$work/test.log"
  fail "bash scripts/test.sh on the fresh machine; see $work/test.log"
}
note "PASS; logs: $work/run.log, $work/test.log"
