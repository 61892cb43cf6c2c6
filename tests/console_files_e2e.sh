#!/usr/bin/env bash
# calvoracon and its list file on a careful user's machine, through the real program's pipe in a scratch
# folder: usage: console_files_e2e.sh CALVORACON CASE, CASE one of
#   full-disk       a save that does not fit on a small tmpfs keeps the old file whole; one that fits only
#                   in place is made in place
#   special-files   a named pipe or a device under the name: no wait, no "kaydedildi"
#   ordinary-user   saving as nobody keeps root's file and its owner, also where nobody may not write the folder
#   links           hard links, symbolic links and extended attributes are kept
#   size-limit      a file size limit (ulimit -f) fails the save with a message, not the program with SIGXFSZ
#   lost-output     standard output on /dev/full, closed, or a pipe whose reader left (SIGPIPE ignored)
# Exits 77 (skipped) only where the kernel refuses what a case needs (a mount, another user).
set -uo pipefail

program=$(realpath "$1")
case_name=$2
scratch=$(mktemp -d)
chmod 755 "$scratch"
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL ($case_name): $*" >&2
  failures=$((failures + 1))
}

# run ANSWERS [USER]: runs calvoracon in $work with the answers typed ahead; sets status, out, err.
run() {
  local answers=$1 as=${2:-}
  local prefix=()
  [[ -n $as ]] && prefix=(setpriv --reuid="$as" --regid="$as" --clear-groups)
  (cd "$work" && printf '%s\n' "$answers" | timeout 20 "${prefix[@]}" "$program" >"$scratch/out" 2>"$scratch/err")
  status=$?
  out=$(cat "$scratch/out")
  err=$(cat "$scratch/err")
}

saved=" rasgele sayi  hizlist.txt  dosyası olarak  kaydedildi "

case $case_name in
full-disk)
  work=$scratch/disk
  mkdir "$work"
  # Everything below runs in a mount namespace of its own: the tmpfs is gone with it.
  if ! unshare -m true 2>/dev/null; then
    echo "skipped: no mount namespace here" >&2
    exit 77
  fi
  export program work saved
  unshare -m bash -c '
    mount --make-rprivate / && mount -t tmpfs -o size=1m tmpfs "$work" || exit 77
    cd "$work" || exit 1
    failures=0
    fail() { echo "FAIL (full-disk): $*" >&2; failures=$((failures + 1)); }
    # 25,000 rows (432,603 bytes), then 60,000 rows (1,038,575 bytes): no room for both copies at once.
    printf "2 25000 1 5 0\n" | timeout 20 "$program" >/dev/null 2>&1 || fail "first save"
    printf "2 60000 1 5 0\n" | timeout 20 "$program" >out 2>err
    [[ $? == 0 ]] || fail "saving in place: status"
    grep -qF "${saved}60000" out || fail "saving in place: no confirmation"
    [[ -s err ]] && fail "saving in place: $(cat err)"
    [[ $(wc -l <hizlist.txt) == 60000 ]] || fail "saving in place: $(wc -l <hizlist.txt) rows"
    # A file that does not fit at all: the old file stays whole, the dialogue goes on to its farewell.
    printf "2 25000 1 5 0\n" | timeout 20 "$program" >/dev/null 2>&1 || fail "second small save"
    cp hizlist.txt /tmp/old-list-$$ && head -c 450000 /dev/zero >dolgu
    rm -f out err
    printf "2 60000 1 5 0\n" | timeout 20 "$program" >/tmp/out-$$ 2>/tmp/err-$$
    status=$?
    cmp -s hizlist.txt /tmp/old-list-$$ || fail "the old file changed: $(wc -c <hizlist.txt) bytes"
    [[ $status == 0 ]] || fail "no room: status $status"
    grep -qF "program bitti" /tmp/out-$$ || fail "no room: the dialogue did not go on"
    grep -qF "kaydedildi" /tmp/out-$$ && fail "no room: confirmed all the same"
    grep -qF "'"'"'hizlist.txt'"'"' kaydedilemedi: diskte yer kalmadı. Var olan dosya değiştirilmedi." /tmp/err-$$ ||
      fail "no room: stderr says $(cat /tmp/err-$$)"
    leftovers=$(find . -name ".hizlist.txt.*" | wc -l)
    [[ $leftovers == 0 ]] || fail "temporary files left: $leftovers"
    rm -f /tmp/old-list-$$ /tmp/out-$$ /tmp/err-$$
    exit $((failures > 0))
  '
  status=$?
  [[ $status == 77 ]] && { echo "skipped: the kernel refuses the tmpfs" >&2; exit 77; }
  [[ $status == 0 ]] || fail "see above"
  ;;

special-files)
  work=$scratch/special
  mkdir "$work"
  mkfifo "$work/hizlist.txt"
  run "1 5 0"
  [[ $status == 0 ]] || fail "reading a named pipe: status $status (124: it waited)"
  grep -qF " okunan liste sayisi 0" <<<"$out" || fail "reading a named pipe: $out"
  run "2 3 1 5 0"
  [[ $status == 0 ]] || fail "saving to a named pipe: status $status (124: it waited)"
  grep -qF "kaydedildi" <<<"$out" && fail "saving to a named pipe: confirmed"
  grep -qF "bu adda özel bir dosya var" <<<"$err" || fail "saving to a named pipe: stderr says $err"
  [[ -p $work/hizlist.txt ]] || fail "the named pipe is gone"
  rm "$work/hizlist.txt"
  ln -s /dev/zero "$work/hizlist.txt"
  run "2 3 1 5 0"
  grep -qF "kaydedildi" <<<"$out" && fail "saving through a link to /dev/zero: confirmed"
  grep -qF "bu adda özel bir dosya var" <<<"$err" || fail "saving through a link to /dev/zero: stderr says $err"
  run "1 5 0"
  [[ $status == 0 ]] || fail "reading /dev/zero: status $status"
  grep -qF " okunan liste sayisi 0" <<<"$out" || fail "reading /dev/zero: $out"
  ;;

ordinary-user)
  if [[ $(id -u) != 0 ]] || ! setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    echo "skipped: needs root to act as nobody" >&2
    exit 77
  fi
  # nobody's state folder, where the journal of a save in place goes when the file's folder cannot take it
  export XDG_STATE_HOME=$scratch/state
  mkdir -m 777 "$XDG_STATE_HOME"
  # folder mode : what nobody may do there
  for folder in 1777 0777 0755; do
    work=$scratch/folder-$folder
    mkdir "$work"
    chmod "$folder" "$work"
    printf '1\t2\t3\t4\n' >"$work/hizlist.txt"
    chmod 666 "$work/hizlist.txt"
    run "2 3 1 5 0" 65534
    [[ $status == 0 ]] || fail "folder $folder: status $status"
    grep -qF "${saved}3" <<<"$out" || fail "folder $folder: not saved: $err"
    [[ $(wc -l <"$work/hizlist.txt") == 3 ]] || fail "folder $folder: $(wc -l <"$work/hizlist.txt") rows"
    [[ $(stat -c %U:%G:%a "$work/hizlist.txt") == root:root:666 ]] ||
      fail "folder $folder: now $(stat -c %U:%G:%a "$work/hizlist.txt")"
    [[ $(find "$work" "$XDG_STATE_HOME" -name "*hizlist.txt.*" | wc -l) == 0 ]] ||
      fail "folder $folder: temporary files or journals left"
  done
  # Where neither the folder nor the state folder may take the journal, the save in place is refused.
  chmod 755 "$XDG_STATE_HOME"
  rm -rf "$XDG_STATE_HOME/calvora"
  work=$scratch/folder-0755
  cp "$work/hizlist.txt" "$scratch/before"
  run "2 3 1 5 0" 65534
  grep -qF "kaydedildi" <<<"$out" && fail "no place for the journal: confirmed"
  [[ $err == *"eski içeriğinin yedeği için yazılabilir bir yer yok"* ]] || fail "no place for the journal: $err"
  cmp -s "$work/hizlist.txt" "$scratch/before" || fail "no place for the journal: changed"
  # A read-only file is refused, and stays as it was.
  work=$scratch/folder-0777
  chmod 444 "$work/hizlist.txt"
  cp "$work/hizlist.txt" "$scratch/before"
  run "2 3 1 5 0" 65534
  grep -qF "kaydedildi" <<<"$out" && fail "read-only file: confirmed"
  cmp -s "$work/hizlist.txt" "$scratch/before" || fail "read-only file: changed"
  ;;

links)
  if ! command -v setfattr >/dev/null || ! command -v getfattr >/dev/null; then
    fail "setfattr and getfattr (Debian's attr) are missing"
  fi
  work=$scratch/links
  mkdir "$work" "$scratch/elsewhere"
  printf '1\t2\t3\t4\n' >"$scratch/elsewhere/real.txt"
  chmod 640 "$scratch/elsewhere/real.txt"
  setfattr -n user.kaynak -v deney "$scratch/elsewhere/real.txt"
  ln "$scratch/elsewhere/real.txt" "$scratch/elsewhere/second.txt"
  ln -s ../elsewhere/real.txt "$work/hizlist.txt"
  run "2 4 1 5 0"
  grep -qF "${saved}4" <<<"$out" || fail "not saved: $err"
  [[ -L $work/hizlist.txt ]] || fail "the link is gone"
  [[ $(wc -l <"$scratch/elsewhere/second.txt") == 4 ]] || fail "the second hard link kept the old rows"
  [[ $(stat -c %h:%a "$scratch/elsewhere/real.txt") == 2:640 ]] ||
    fail "links and mode now $(stat -c %h:%a "$scratch/elsewhere/real.txt")"
  [[ $(getfattr --only-values -n user.kaynak "$scratch/elsewhere/real.txt" 2>/dev/null) == deney ]] ||
    fail "the attribute is gone"
  # One link only: replaced through a temporary file, with the attribute carried over.
  rm "$scratch/elsewhere/second.txt"
  run "2 5 1 5 0"
  [[ $(wc -l <"$scratch/elsewhere/real.txt") == 5 ]] || fail "one link: not saved"
  [[ $(getfattr --only-values -n user.kaynak "$scratch/elsewhere/real.txt" 2>/dev/null) == deney ]] ||
    fail "one link: the attribute is gone"
  [[ $(ls -A "$scratch/elsewhere") == real.txt ]] || fail "one link: $(ls -A "$scratch/elsewhere")"
  ;;

size-limit)
  # Under a file size limit (ulimit -f) a save that would pass it fails with a message, the program goes
  # on, and the old file stays whole, replaced or written in place alike.
  for way in replacing "in place"; do
    work=$scratch/limit
    rm -rf "$work"
    mkdir "$work"
    yes -- $'-1\t-2\t-3\t-4' | head -n 5000 >"$work/hizlist.txt"
    cp "$work/hizlist.txt" "$scratch/before"
    [[ $way == "in place" ]] && ln "$work/hizlist.txt" "$work/ikinci.txt"
    (cd "$work" && ulimit -f 200 && printf '2 60000 1 0 0\n' | timeout 20 "$program" >"$scratch/out" 2>"$scratch/err")
    status=$?
    [[ $status == 0 ]] || fail "$way: status $status (SIGXFSZ is 153)"
    grep -qF "kaydedilemedi: dosya boyutu sınırı aşıldı. Var olan dosya değiştirilmedi." "$scratch/err" ||
      fail "$way: $(cat "$scratch/err")"
    grep -qF "kaydedildi" "$scratch/out" && fail "$way: confirmed"
    grep -qF "program bitti" "$scratch/out" || fail "$way: the dialogue did not go on to its end"
    cmp -s "$work/hizlist.txt" "$scratch/before" || fail "$way: the file changed"
    [[ $(ls -A "$work" | grep -c '^\.') == 0 ]] || fail "$way: left $(ls -A "$work")"
  done
  ;;

lost-output)
  work=$scratch/output
  mkdir "$work"
  (cd "$work" && printf '2 3 0 5 0\n' | timeout 20 "$program" >/dev/full 2>"$scratch/err")
  status=$?
  [[ $status != 0 && $status != 124 ]] || fail "/dev/full: status $status"
  grep -qF "standart çıktıya yazılamadı" "$scratch/err" || fail "/dev/full: stderr says $(cat "$scratch/err")"
  (cd "$work" && printf '2 3 0 5 0\n' | timeout 20 "$program" >&- 2>"$scratch/err")
  status=$?
  [[ $status != 0 && $status != 124 ]] || fail "closed: status $status"
  grep -qF "standart çıktı" "$scratch/err" || fail "closed: stderr says $(cat "$scratch/err")"
  # Endless answers that run workloads again and again; the reader of the output leaves early.
  (
    trap '' PIPE
    cd "$work" && yes 2 | timeout 20 "$program" 2>"$scratch/err" | head -c 1000 >/dev/null
    echo "${PIPESTATUS[1]}" >"$scratch/status"
  )
  status=$(cat "$scratch/status")
  [[ $status != 0 && $status != 124 ]] || fail "closed pipe: status $status (124: it went on)"
  grep -qF "standart çıktıya yazılamadı" "$scratch/err" || fail "closed pipe: stderr says $(cat "$scratch/err")"
  ;;

*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac

if ((failures > 0)); then
  exit 1
fi
echo "$case_name: passed"
