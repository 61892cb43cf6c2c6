#!/usr/bin/env bash
# The include rules of the source tree, checked on the files themselves:
#  1. The engine folders are plain C++: none of their files includes a Qt header, anything of platform/, or
#     anything of window/.
#  2. Includes run one way: no loop of includes between units (a header with its source file, named alike),
#     directly or around several. Only the form layer's own dispatch circle, wholly inside platform/, may
#     close one.
#  3. Includes between folders run one way too: no loop between folders, directly or around several.
# Usage: include_check.sh SOURCE_ROOT
set -u
root=${1:?usage: include_check.sh SOURCE_ROOT}
cd "$root" || exit 1

engineFolders=(table residue memory files console)
# The form layer's dispatch: a control reaches the application object, which reaches the form, which owns
# the controls. Only these units may close a loop of includes.
dispatchCircle=(platform/application platform/form platform/control)

status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# Every quoted or angled include of every source file: "file<TAB>included".
includes=$(find . \( -path './build*' -o -path '*/.*' -o -name fuzz_corpus \) -prune -o \
  \( -name '*.h' -o -name '*.cpp' \) -type f -print |
  sed 's|^\./||' | sort |
  while read -r file; do
    sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1/p' "$file" |
      while read -r included; do printf '%s\t%s\n' "$file" "$included"; done
  done)
[[ -n $includes ]] || { echo "FAIL: no includes found under $root"; exit 1; }

# 1. The engine folders.
while IFS=$'\t' read -r file included; do
  for folder in "${engineFolders[@]}"; do
    [[ $file == "$folder"/* ]] || continue
    case $included in
      '"platform/'*) fail "$file includes $included: the engine uses nothing of the form layer" ;;
      '<Q'*) fail "$file includes $included: the engine includes no Qt header" ;;
      '"window/'*) fail "$file includes $included: the engine uses nothing of the window" ;;
    esac
  done
done <<<"$includes"

# 2. The units and their includes: an edge from the unit of a file to the unit of each header it includes
# by a path inside the tree (from the root, or beside the file).
declare -A successors=()
declare -A units=()
unitOf() { printf '%s' "${1%.*}"; }
while IFS=$'\t' read -r file included; do
  [[ $included == '"'* ]] || continue
  path=${included//\"/}
  if [[ -f $path ]]; then
    target=$path
  elif [[ -f $(dirname "$file")/$path ]]; then
    target=$(dirname "$file")/$path
  else
    continue  # a generated or system header
  fi
  from=$(unitOf "$file")
  to=$(unitOf "$target")
  units[$from]=1
  units[$to]=1
  [[ $from == "$to" ]] && continue
  [[ " ${successors[$from]:-} " == *" $to "* ]] || successors[$from]+=" $to"
done <<<"$includes"

# A search from what `start` reaches in the successor map named by $1: reaching `start` again closes a loop,
# printed as "start -> ... -> start"; nothing when there is none.
loopThrough() {
  local -n next_of=$1
  local start=$2 unit next loop found=0
  local -A parent=()
  local -a queue=()
  for next in ${next_of[$start]:-}; do
    parent[$next]=$start
    queue+=("$next")
  done
  while ((${#queue[@]})); do
    unit=${queue[0]}
    queue=("${queue[@]:1}")
    if [[ $unit == "$start" ]]; then
      found=1
      break
    fi
    for next in ${next_of[$unit]:-}; do
      [[ -n ${parent[$next]:-} ]] && continue
      parent[$next]=$unit
      queue+=("$next")
    done
  done
  ((found)) || return 0
  loop=$start
  unit=${parent[$start]}
  while [[ $unit != "$start" ]]; do
    loop="$unit -> $loop"
    unit=${parent[$unit]}
  done
  printf '%s -> %s' "$start" "$loop"
}

# Every unit outside the form layer's dispatch.
for start in "${!units[@]}"; do
  [[ " ${dispatchCircle[*]} " == *" $start "* ]] && continue
  loop=$(loopThrough successors "$start")
  [[ -n $loop ]] && fail "a loop of includes: $loop"
done

# 3. The folders: an edge from the folder of a unit to the folder of each unit it includes.
declare -A folderSuccessors=()
for from in "${!successors[@]}"; do
  for to in ${successors[$from]}; do
    [[ $(dirname "$from") == "$(dirname "$to")" ]] && continue
    [[ " ${folderSuccessors[$(dirname "$from")]:-} " == *" $(dirname "$to") "* ]] ||
      folderSuccessors[$(dirname "$from")]+=" $(dirname "$to")"
  done
done
for start in "${!folderSuccessors[@]}"; do
  loop=$(loopThrough folderSuccessors "$start")
  [[ -n $loop ]] && fail "a loop of includes between folders: $loop"
done

((status == 0)) && echo "includes: ${#units[@]} units, no loop outside the form layer's dispatch, none between" \
  "folders, engine folders free of Qt, platform/ and window/"
exit $status
