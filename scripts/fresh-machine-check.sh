#!/usr/bin/env bash
# Proves the README's two commands on a fresh Debian 12 machine: a minimal bookworm root made with debootstrap,
# a clean clone of this repository's committed HEAD in it, then, inside a chroot with /proc, /sys and /dev
# mounted, as root, without a display and without standard input:
#   1. `bash scripts/run.sh`  - installs what is missing, builds, starts calvora under xvfb-run; the check
#                               installs its own xdotool and scrot, waits for the window, saves a screenshot of
#                               it and closes the program;
#   2. `bash scripts/test.sh` - builds everything and runs every test, Release then sanitized.
# Each command is timed; the logs, the screenshot and a summary land in the work folder.
#
# Not run by CI. Needs root, the Debian archive and about 6 GB of disk.
#
# Usage: bash scripts/fresh-machine-check.sh [WORK_DIR]      (default /work/fresh)
#   WORK_DIR/bookworm-base  the debootstrap result: made once, kept, never changed, so a rerun is quick
#   WORK_DIR/root           this run's machine: a fresh copy of the base (replaced by the next run)
#   WORK_DIR/run.log, test.log, window.png, summary.txt
set -euo pipefail

repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(realpath -m "${1:-/work/fresh}")
base=$work/bookworm-base
root=$work/root
# The archive this machine's own apt uses (its first deb822 source), and its source list for the new root.
hostSources=/etc/apt/sources.list.d/debian.sources
mirror=$(sed -n 's/^URIs: *//p' "$hostSources" 2>/dev/null | head -n 1)
chrootPath=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

[[ -n $mirror ]] || {
  echo "no Debian archive found in $hostSources" >&2
  exit 1
}
[[ $(id -u) == 0 ]] || {
  echo "run as root: debootstrap, chroot and mount need it" >&2
  exit 1
}
case $work/ in "$repo"/*)
  echo "the work folder must lie outside the repository" >&2
  exit 1
  ;;
esac
mkdir -p "$work"
summary=$work/summary.txt
: >"$summary"
note() { printf '%s\n' "$*" | tee -a "$summary"; }
clock() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# Every process whose root is the fresh machine: started by this check, ended by it.
processesInRoot() {
  local proc
  for proc in /proc/[0-9]*; do
    [[ $(readlink "$proc/root" 2>/dev/null) == "$root" ]] && echo "${proc#/proc/}"
  done
  return 0
}
mounts=(proc sys dev dev/pts dev/shm)
unmountAll() {
  local pids
  pids=$(processesInRoot)
  [[ -n $pids ]] && kill $pids 2>/dev/null && sleep 2
  pids=$(processesInRoot)
  [[ -n $pids ]] && kill -KILL $pids 2>/dev/null && sleep 1
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    mountpoint -q "$root/${mounts[i]}" && { umount "$root/${mounts[i]}" || umount -l "$root/${mounts[i]}"; }
  done
  return 0
}
trap unmountAll EXIT

# ---- the base: Debian 12 as debootstrap leaves it, with the archive's update and security suites ---------
if [[ ! -f $work/bookworm-base.done ]]; then
  command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
  rm -rf "$base"
  started=$SECONDS
  debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1
  # The same suites as this machine: the release, its updates and its security fixes.
  rm -f "$base/etc/apt/sources.list"
  cp "$hostSources" "$base/etc/apt/sources.list.d/debian.sources"
  touch "$work/bookworm-base.done"
  note "debootstrap --variant=minbase bookworm: $(clock $((SECONDS - started)))"
fi

# ---- this run's machine ----------------------------------------------------------------------------------
unmountAll
rm -rf "$root"
cp -a "$base" "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# A chroot starts no services.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"

[[ -z $(git -C "$repo" status --porcelain) ]] || note "note: the working tree has uncommitted changes; the check uses the committed HEAD"
git clone -q --no-local --branch "$(git -C "$repo" rev-parse --abbrev-ref HEAD)" "$repo" "$root/root/calvora"
note "tree: $(git -C "$root/root/calvora" log -1 --format='%h %s')"

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
mount -t tmpfs tmpfs "$root/dev/shm"

# A root shell on the fresh machine: no display, no standard input, nothing of this machine's environment.
inRoot() { chroot "$root" env -i HOME=/root PATH=$chrootPath TERM=dumb "$@" </dev/null; }

# ---- 1. bash scripts/run.sh: installs, builds and starts the window under xvfb-run -----------------------
started=$SECONDS
inRoot bash -c 'cd /root/calvora && exec bash scripts/run.sh' >"$work/run.log" 2>&1 &
runPid=$!
calvoraPid=
while kill -0 $runPid 2>/dev/null; do
  for pid in $(processesInRoot); do
    [[ $(cat "/proc/$pid/comm" 2>/dev/null) == calvora ]] && calvoraPid=$pid
  done
  [[ -n $calvoraPid ]] && break
  sleep 1
done
if [[ -z $calvoraPid ]]; then
  wait $runPid && code=0 || code=$?
  note "FAIL: bash scripts/run.sh ended with status $code before calvora started; the end of $work/run.log:"
  tail -30 "$work/run.log" | tee -a "$summary"
  exit 1
fi
environment=$(tr '\0' '\n' <"/proc/$calvoraPid/environ" | grep -E '^(DISPLAY|XAUTHORITY)=' || true)
calvoraStarted=$SECONDS
# The check's own tools, which scripts/run.sh does not install: finding the window and its screenshot.
inRoot env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xdotool scrot \
  >"$work/check-tools.log" 2>&1 || {
  note "FAIL: installing xdotool and scrot for the check failed; see $work/check-tools.log"
  exit 1
}
window=
for _ in $(seq 120); do
  # shellcheck disable=SC2086
  window=$(inRoot $environment xdotool search --onlyvisible --name '^Form1$' 2>/dev/null | head -1 || true)
  [[ -n $window ]] && break
  kill -0 "$calvoraPid" 2>/dev/null || break
  sleep 0.5
done
if [[ -z $window ]]; then
  note "FAIL: calvora started but showed no window \"Form1\"; the end of $work/run.log:"
  tail -30 "$work/run.log" | tee -a "$summary"
  exit 1
fi
note "bash scripts/run.sh: calvora started after $(clock $((calvoraStarted - started))), its window is up"
# apt's own record of the installation that scripts/install-deps.sh made (the first; the check's tools came later).
if [[ -f $root/var/log/apt/history.log ]]; then
  aptStart=$(date -d "$(sed -n 's/^Start-Date: //p' "$root/var/log/apt/history.log" | head -1)" +%s)
  aptEnd=$(date -d "$(sed -n 's/^End-Date: //p' "$root/var/log/apt/history.log" | head -1)" +%s)
  note "  of which apt-get install: $(clock $((aptEnd - aptStart))), $(grep -c '^Unpacking' "$work/run.log") packages"
fi
sleep 2
# shellcheck disable=SC2086
inRoot $environment scrot --overwrite /tmp/window.png && cp "$root/tmp/window.png" "$work/window.png" &&
  note "screenshot of the window: $work/window.png"
kill "$calvoraPid"
wait $runPid || true

# ---- 2. bash scripts/test.sh: builds everything and runs every test ---------------------------------------
started=$SECONDS
if inRoot bash -c 'cd /root/calvora && exec bash scripts/test.sh' >"$work/test.log" 2>&1; then
  outcome="passed"
else
  outcome="FAILED (status $?)"
fi
note "bash scripts/test.sh: $outcome after $(clock $((SECONDS - started)))"
grep -E 'tests passed|tests failed out of|^\s+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess|Not Run)' \
  "$work/test.log" | tee -a "$summary" || true
note "logs: $work/run.log, $work/test.log"
[[ $outcome == passed ]]
