# Fresh Debian 12 machines for the set-up checks: minimal bookworm roots made with debootstrap from this
# machine's own Debian archive, entered with chroot. Sourced by scripts/fresh-machine-check.sh and
# scripts/package-check.sh, after they set `summary` (the file their notes also go to).
#
#   WORK_DIR/bookworm-base  the debootstrap result: made once, kept, never changed (made again when missing)
#   freshRoot PATH          a copy of the base at PATH, with /proc, /sys and /dev, that starts no services
#   inRoot PATH COMMAND...  a root shell on that machine, with nothing of this machine's environment
#   aptIn PATH ARGUMENT...  apt-get on that machine, asking nothing
# Every process and mount of every root made here is ended when the sourcing script exits, also on failure.

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$(realpath -m "${1:-/work/fresh}")
base=$work/bookworm-base
# The archive this machine's own apt uses (its first deb822 source), and its source list for the new roots.
hostSources=/etc/apt/sources.list.d/debian.sources
mirror=$(sed -n 's/^URIs: *//p' "$hostSources" 2>/dev/null | head -n 1)
chrootPath=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

note() { printf '%s\n' "$*" | tee -a "$summary"; }
fail() {
  note "FAIL: $*"
  exit 1
}
clock() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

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
: >"$summary"

# The root is a mount of its own, as / is on a real machine: the tests make private mount namespaces of it.
mounts=("" proc sys dev dev/pts dev/shm)
roots=()
processesIn() {
  local proc
  for proc in /proc/[0-9]*; do
    [[ $(readlink "$proc/root" 2>/dev/null) == "$1" ]] && echo "${proc#/proc/}"
  done
  return 0
}
release() {
  local root=$1 pids i
  pids=$(processesIn "$root")
  [[ -n $pids ]] && kill $pids 2>/dev/null && sleep 2
  pids=$(processesIn "$root")
  [[ -n $pids ]] && kill -KILL $pids 2>/dev/null && sleep 1
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    mountpoint -q "$root/${mounts[i]}" && { umount "$root/${mounts[i]}" || umount -l "$root/${mounts[i]}"; }
  done
  return 0
}
releaseAll() {
  local root
  for root in "${roots[@]}"; do release "$root"; done
}
trap releaseAll EXIT

# The base: Debian 12 as debootstrap leaves it, with the same suites as this machine (the release, its updates
# and its security fixes).
if [[ ! -f $work/bookworm-base.done ]]; then
  command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap
  rm -rf "$base"
  started=$SECONDS
  debootstrap --variant=minbase bookworm "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    fail "debootstrap --variant=minbase bookworm failed; see $work/debootstrap.log"
  rm -f "$base/etc/apt/sources.list"
  cp "$hostSources" "$base/etc/apt/sources.list.d/debian.sources"
  touch "$work/bookworm-base.done"
  note "debootstrap --variant=minbase bookworm: $(clock $((SECONDS - started)))"
fi

freshRoot() {
  local root=$1
  release "$root"
  rm -rf "$root"
  cp -a "$base" "$root"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  # A chroot starts no services.
  printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
  chmod +x "$root/usr/sbin/policy-rc.d"
  roots+=("$root")
  mount --bind "$root" "$root"
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount -t tmpfs tmpfs "$root/dev/shm"
}

inRoot() {
  local root=$1
  shift
  chroot "$root" env -i HOME=/root PATH=$chrootPath TERM=dumb LANG=C.UTF-8 "$@"
}

aptIn() {
  local root=$1
  shift
  inRoot "$root" env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o=Dpkg::Use-Pty=0 "$@" </dev/null
}

# cloneInto PATH: the repository's committed HEAD, cloned to PATH (a folder inside a root).
cloneInto() {
  [[ -z $(git -C "$repo" status --porcelain) ]] ||
    note "note: the working tree has uncommitted changes; the check uses the committed HEAD"
  git clone -q --no-local --no-checkout "$repo" "$1"
  git -C "$1" checkout -q --detach "$(git -C "$repo" rev-parse HEAD)"
  note "tree: $(git -C "$1" log -1 --format='%h %s')"
}

# installedIn ROOT: the names of the packages installed there, one a line, sorted.
installedIn() { inRoot "$1" dpkg-query -W -f='${Package}\n' | sort; }

# Package names, as extended regular expressions: what only the tests, the benchmarks, fuzzing or packaging need,
# and what only building needs. Neither may come with what a user installs to run the programs.
testTools='libgtest-dev|libgmock-dev|googletest|libbenchmark-dev|libbenchmark[0-9.]*|libboost[0-9.]*-dev|clang(-[0-9]+)?|libclang-rt-[0-9]+-dev|clang-format(-[0-9]+)?|lintian|debhelper|devscripts|xdotool|xclip|scrot|orca|speech-dispatcher|mandoc|appstream|desktop-file-utils|valgrind'
buildTools='g\+\+(-[0-9]+)?|gcc(-[0-9]+)?|cpp(-[0-9]+)?|cmake|make|build-essential|pkgconf|qt6-base-dev'
# among PATTERN: the lines of standard input that are whole names PATTERN matches, on one line.
among() { grep -xE "($1)" | tr '\n' ' ' || true; }
