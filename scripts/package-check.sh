#!/usr/bin/env bash
# Installs the Debian package as a user would, on fresh Debian 12 machines made with debootstrap:
#   1. build  - a fresh root with only build-essential and the package's Build-Depends (apt-get build-dep)
#               builds the committed HEAD with `dpkg-buildpackage -us -uc -b`: Build-Depends are complete;
#               lintian, installed there only after the build, reports no error and no warning;
#   2. install - another fresh root gets the package with `apt-get install ./calvora_*.deb`; no compiler,
#               build tool or test library may come with it;
#   3. run    - calvora starts under xvfb-run and a screenshot of its window is taken; a whole calvoracon
#               dialogue runs through a pipe, saving the list file and reading it back; man shows the pages;
#   4. purge  - `apt-get purge calvora`; no file of the package may be left.
# What it prints is also kept in WORK_DIR/package-check.txt.
#
# Run by CI (.ci/run). Needs root, the Debian archive and about 3 GB of disk.
#
# Usage: bash scripts/package-check.sh [WORK_DIR]      (default /work/fresh)
#        DEB=PATH bash scripts/package-check.sh [WORK_DIR]   checks that package instead of building one
#   WORK_DIR/bookworm-base   the debootstrap result (scripts/fresh-root.sh), shared with
#                            scripts/fresh-machine-check.sh: made once, kept
#   WORK_DIR/package-build   the building machine, WORK_DIR/package-root the installing one (replaced each run)
#   WORK_DIR/package-*.log, package-window.png, package-check.txt
set -euo pipefail
summary=$(realpath -m "${1:-/work/fresh}")/package-check.txt
source "$(dirname "$0")/fresh-root.sh"

# ---- 1. build on a machine with only the Build-Depends ---------------------------------------------------------
if [[ -n ${DEB:-} ]]; then
  deb=$(realpath "$DEB")
  note "package given: $deb (not built here)"
else
  build=$work/package-build
  freshRoot "$build"
  cloneInto "$build/root/calvora"
  rm -rf "$build/root/calvora/.git"
  started=$SECONDS
  { aptIn "$build" update && aptIn "$build" install --no-install-recommends build-essential &&
    aptIn "$build" build-dep /root/calvora; } >"$work/package-build-deps.log" 2>&1 ||
    fail "installing the Build-Depends failed; see $work/package-build-deps.log"
  note "build machine: build-essential and the Build-Depends installed in $(clock $((SECONDS - started))), $(grep -c '^Unpacking' "$work/package-build-deps.log") packages"
  started=$SECONDS
  inRoot "$build" bash -c 'cd /root/calvora && DEB_BUILD_OPTIONS=parallel=$(nproc) dpkg-buildpackage -us -uc -b' </dev/null >"$work/package-build.log" 2>&1 ||
    fail "dpkg-buildpackage failed; see $work/package-build.log"
  debs=("$build"/root/calvora_*_amd64.deb)
  [[ -f ${debs[0]} ]] || fail "dpkg-buildpackage made no calvora_*_amd64.deb"
  deb=${debs[0]}
  note "dpkg-buildpackage -us -uc -b: $(basename "$deb") in $(clock $((SECONDS - started)))"
  started=$SECONDS
  aptIn "$build" install --no-install-recommends lintian >"$work/package-lintian.log" 2>&1 ||
    fail "installing lintian failed; see $work/package-lintian.log"
  # --fail-on error,warning: an override in debian/ must say why it is there.
  inRoot "$build" bash -c 'cd /root && lintian --fail-on error,warning --display-info calvora_*_amd64.changes' \
    </dev/null >>"$work/package-lintian.log" 2>&1 || {
    cat "$work/package-lintian.log"
    fail "lintian reported errors or warnings; see $work/package-lintian.log"
  }
  note "lintian: no error, no warning ($(clock $((SECONDS - started))))"
fi

# ---- 2. install on another fresh machine ---------------------------------------------------------------------------
root=$work/package-root
freshRoot "$root"
cp "$deb" "$root/root/"
installedIn "$root" >"$work/package-before.txt"
started=$SECONDS
{ aptIn "$root" update && aptIn "$root" install "/root/$(basename "$deb")"; } >"$work/package-install.log" 2>&1 || fail "apt-get install ./$(basename "$deb") failed; see $work/package-install.log"
installedIn "$root" >"$work/package-after.txt"
came=$(comm -13 "$work/package-before.txt" "$work/package-after.txt")
note "apt-get install ./$(basename "$deb"): $(clock $((SECONDS - started))), $(wc -l <<<"$came") packages with it"
# Compilers, build tools and test libraries: none may come with the package.
tools=$(among "$buildTools|$testTools" <<<"$came")
[[ -z $tools ]] || fail "the package brought build or test tools: $tools"
note "no compiler, build tool or test library came with it"
inRoot "$root" dpkg -L calvora >"$work/package-files.txt"
note "dpkg -L calvora: $(wc -l <"$work/package-files.txt") paths: $(grep -cE '^/usr/bin/' "$work/package-files.txt") programs, $(grep -c '\.desktop$' "$work/package-files.txt") menu entry, $(grep -c '/icons/' "$work/package-files.txt") icon paths, $(grep -c 'metainfo.xml$' "$work/package-files.txt") metainfo, $(grep -c '/man1/' "$work/package-files.txt") manual pages"

# ---- 3. run them as a user would ---------------------------------------------------------------------------------
# The display, the screenshot and man are the check's own tools, installed after the package was checked.
aptIn "$root" install --no-install-recommends xvfb xauth xdotool scrot man-db >"$work/package-tools.log" 2>&1 || fail "installing the check's tools failed; see $work/package-tools.log"
mkdir -p "$root/tmp/work"
started=$SECONDS
inRoot "$root" bash -c 'cd /tmp/work && xvfb-run -a -s "-screen 0 1280x800x24" bash -c "
  calvora & program=\$!
  for _ in \$(seq 120); do
    xdotool search --onlyvisible --name \"^Form1\$\" >/dev/null 2>&1 && break
    kill -0 \$program 2>/dev/null || exit 1
    sleep 0.5
  done
  sleep 2
  scrot --overwrite /tmp/window.png
  kill \$program; wait \$program; exit 0"' </dev/null >"$work/package-window.log" 2>&1 ||
  fail "calvora showed no window \"Form1\" under xvfb-run; see $work/package-window.log"
cp "$root/tmp/window.png" "$work/package-window.png"
note "calvora under xvfb-run: window \"Form1\" shown, screenshot $work/package-window.png ($(clock $((SECONDS - started))))"

# 10 random rows saved, Dalga; from the start again: the saved file read back, Mekan; then the end.
answers='2 10 1 1 1 1 3 0'
inRoot "$root" bash -c "cd /tmp/work && rm -f hizlist.txt && printf '%s\n' '$answers' | calvoracon" </dev/null \
  >"$work/package-dialogue.log" 2>&1 && status=0 || status=$?
dialogue=$work/package-dialogue.log
((status == 0)) || fail "calvoracon ended with status $status; see $dialogue"
grep -q ' rasgele sayi  hizlist.txt  dosyası olarak  kaydedildi 10' "$dialogue" || fail "calvoracon did not save 10 rows"
grep -q ' okunan liste sayisi 10' "$dialogue" || fail "calvoracon did not read the 10 saved rows back"
[[ $(wc -l <"$root/tmp/work/hizlist.txt") == 10 ]] || fail "hizlist.txt does not hold 10 rows"
[[ $(tail -c 16 "$dialogue") == " program bitti "* ]] || fail "calvoracon did not say goodbye"
note "calvoracon, answers \"$answers\" through a pipe: status 0, 10 rows saved and read back;"
grep -E '^Sonuc: ' "$dialogue" | sed 's/^/    /' | tee -a "$summary"
note "    ...$(tail -c 16 "$dialogue")"
for page in calvora calvoracon; do
  inRoot "$root" env MANWIDTH=100 man -P cat "$page" 2>&1 | sed -n 4p | sed "s/^ */  man $page: /" | tee -a "$summary"
  inRoot "$root" env MANWIDTH=100 man -L tr -P cat "$page" 2>&1 | sed -n 4p | sed "s/^ */  man -L tr $page: /" | tee -a "$summary"
done

# ---- 4. purge: nothing of the package is left ------------------------------------------------------------------------
while read -r path; do
  [[ -d $root$path ]] && echo "$path"
done <"$work/package-files.txt" >"$work/package-dirs.txt"
aptIn "$root" purge calvora >"$work/package-purge.log" 2>&1 || fail "apt-get purge calvora failed"
left=()
while read -r path; do
  if grep -qxF "$path" "$work/package-dirs.txt"; then
    # A folder may stay only while another package owns it or something else lies in it.
    [[ -d $root$path ]] && ! inRoot "$root" dpkg -S "$path" >/dev/null 2>&1 && [[ -z $(ls -A "$root$path") ]] && left+=("$path/")
  elif [[ -e $root$path || -L $root$path ]]; then
    left+=("$path")
  fi
done <"$work/package-files.txt"
inRoot "$root" dpkg-query -W -f='${Status}' calvora 2>/dev/null | grep -q . && fail "dpkg still knows calvora after the purge"
((${#left[@]} == 0)) || fail "left after apt-get purge: ${left[*]}"
note "apt-get purge calvora: none of the $(wc -l <"$work/package-files.txt") paths of the package is left, dpkg knows it no more"
note "PASS; logs: $work/package-*.log"
