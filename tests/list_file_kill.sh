#!/usr/bin/env bash
# The real programs killed (SIGKILL) at random moments of a save of the list file, each way of saving:
# replacing the file, and in place (the file has a second hard link). After every kill the next reader
# (list_file_whole, reading as both programs do) must find the old table or the new one whole. The old
# table is one no program writes (negative values), so that a file of new rows followed by old ones shows.
#
# Usage: list_file_kill.sh CALVORA CALVORACON LIST_FILE_WHOLE [ROUNDS]
#   ROUNDS kills per program and way (default 8; KILL_ROUNDS overrides). The window part is skipped (and the
#   test exits 77 after the console part passed) where Xvfb or xdotool is missing.
set -u
calvora=$(realpath "$1")
calvoracon=$(realpath "$2")
whole=$(realpath "$3")
rounds=${KILL_ROUNDS:-${4:-8}}
status=0
work=$(mktemp -d)
export XDG_STATE_HOME=$work/state
xvfbPid='' calvoraPid=''
cleanup() {
  [[ -n $calvoraPid ]] && kill -9 "$calvoraPid" 2>/dev/null
  [[ -n $xvfbPid ]] && kill "$xvfbPid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  status=1
}

# check PROGRAM WAY ROUND ROWS: what the kill left, then what the next reader reads.
declare -A midSave counts saveTime
check() {
  local left
  left=$(find "$work/run" "$XDG_STATE_HOME" -name '*hizlist.txt.*' 2>/dev/null | wc -l)
  ((left > 0)) && midSave[$1 $2]=$((${midSave[$1 $2]:-0} + 1))
  local found
  found=$("$whole" "$work/run/hizlist.txt" "$work/old-$1" "$4")
  if [[ $found == old || $found == new ]]; then
    counts[$1 $2 $found]=$((${counts[$1 $2 $found]:-0} + 1))
  else
    fail "$1, $2, round $3: $found"
  fi
  if [[ $2 == "in place" && $(stat -c %h "$work/run/hizlist.txt" 2>/dev/null) != 2 ]]; then
    fail "$1, $2, round $3: the file lost its second link"
  fi
}

# prepare PROGRAM WAY: a fresh working folder holding the old table.
prepare() {
  rm -rf "$work/run" "$XDG_STATE_HOME"
  mkdir -p "$work/run"
  cp "$work/old-$1" "$work/run/hizlist.txt"
  [[ $2 == "in place" ]] && ln "$work/run/hizlist.txt" "$work/run/ikinci.txt"
  return 0
}

# A random delay in seconds, below $1 seconds.
randomDelay() {
  awk -v limit="$1" -v seed="$RANDOM$RANDOM" 'BEGIN { srand(seed); printf "%.3f", rand() * limit }'
}

# ---- calvoracon: 60000 random rows, saved -----------------------------------------------------------------
yes -- $'-1\t-2\t-3\t-4' | head -n 70000 >"$work/old-calvoracon"
printf '2\n60000\n1\n' >"$work/answers"
# How long a whole run takes here: the kills fall anywhere in it.
prepare calvoracon replacing
start=$(date +%s%N)
(cd "$work/run" && "$calvoracon" <"$work/answers" >/dev/null 2>&1)
consoleRun=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
echo "calvoracon: a whole run takes ${consoleRun} s"
for way in "replacing" "in place"; do
  for ((round = 1; round <= rounds * 4; ++round)); do
    prepare calvoracon "$way"
    # The answers: random rows, 60000 of them, save.
    (cd "$work/run" && exec "$calvoracon" <"$work/answers" >/dev/null 2>&1) &
    pid=$!
    sleep "$(randomDelay "$consoleRun")"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    check calvoracon "$way" "$round" 60000
  done
done

# ---- calvora: 2,000,000 random rows, "Dosya yaz" ----------------------------------------------------------
windowSkipped=0
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP (the window part): Xvfb or xdotool is not installed"
  windowSkipped=1
else
  source "$(dirname "$0")/xvfb_start.sh"
  unset WAYLAND_DISPLAY QT_QPA_PLATFORM
  # A server that answers, started again when it stops answering (another server may have taken its
  # display number meanwhile).
  ensureX() {
    xdotool getmouselocation >/dev/null 2>&1 && return 0
    for _ in 1 2 3; do
      [[ -n $xvfbPid ]] && kill "$xvfbPid" 2>/dev/null && wait "$xvfbPid" 2>/dev/null
      startXvfb
      for _ in $(seq 50); do
        xdotool getmouselocation >/dev/null 2>&1 && return 0
        sleep 0.1
      done
    done
    return 1
  }
  yes -- $'-1\t-2\t-3\t-4' | head -n 2000000 >"$work/old-calvora"
  for way in "replacing" "in place"; do
    for ((round = 0; round <= rounds; ++round)); do
      prepare calvora "$way"
      window=
      for _ in 1 2 3; do
        ensureX || break
        (cd "$work/run" && exec "$calvora") >"$work/calvora.log" 2>&1 &
        calvoraPid=$!
        for _ in $(seq 300); do
          window=$(xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -1)
          [[ -n $window ]] && break
          kill -0 "$calvoraPid" 2>/dev/null || break
          sleep 0.1
        done
        [[ -n $window ]] && break
        kill -9 "$calvoraPid" 2>/dev/null
        wait "$calvoraPid" 2>/dev/null
      done
      [[ -n $window ]] || { fail "calvora showed no window: $(cat "$work/calvora.log")"; break 2; }
      eval "$(xdotool getwindowgeometry --shell "$window")"
      xdotool windowfocus --sync "$window"
      # Edit1 := 2000000, "Rasgele sayi uret", then "Dosya yaz" once the fill is done.
      xdotool mousemove $((X + 188)) $((Y + 26)) click 1 key ctrl+a type --delay 15 2000000
      xdotool mousemove $((X + 68)) $((Y + 56)) click 1
      sleep 4
      xdotool mousemove $((X + 872)) $((Y + 28)) click 1
      # A random moment of a save: from when its first file appears (the save has the file locked and
      # formats its rows into it, or keeps the old content in a journal) to a little past the time a
      # whole save took in the first round of this way, which is not killed.
      for _ in $(seq 5000); do
        compgen -G "$work/run/.hizlist.txt.*" >/dev/null && break
        sleep 0.001
      done
      appeared=$(date +%s%N)
      if [[ -n ${saveTime[$way]:-} ]]; then
        sleep "$(randomDelay "${saveTime[$way]}")"
      else
        while compgen -G "$work/run/.hizlist.txt.*" >/dev/null; do sleep 0.001; done
        saveTime[$way]=$(awk -v ns=$(($(date +%s%N) - appeared)) 'BEGIN { printf "%.3f", 1.2 * ns / 1e9 }')
        echo "calvora, $way: a save's files were there for $(((  $(date +%s%N) - appeared) / 1000000)) ms"
      fi
      kill -9 "$calvoraPid"
      wait "$calvoraPid" 2>/dev/null
      calvoraPid=''
      check calvora "$way" "$round" 2000000
    done
  done
fi

for key in "${!counts[@]}"; do echo "whole: $key: ${counts[$key]}"; done | sort
for key in "${!midSave[@]}"; do echo "killed with a save's files on disk: $key: ${midSave[$key]}"; done | sort
((status == 0 && windowSkipped)) && exit 77
exit $status
