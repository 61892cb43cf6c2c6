#!/usr/bin/env bash
# The include rules of the source tree, checked on the files themselves:
#  1. The engine folders are plain C++: none of their files includes a Qt header, anything of platform/, or
#     anything of window/ outside window/engine/.
#  2. Includes run one way: no loop of includes between units (a header with its source file, named alike),
#     directly or around several. Only the form layer's own dispatch circle, wholly inside platform/, may
#     close one.
# Usage: include_check.sh SOURCE_ROOT
set -u
root=${1:?usage: include_check.sh SOURCE_ROOT}
cd "$root" || exit 1

engineFolders=(window/engine residue memory files console)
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
      '"window/engine/'*) ;;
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

# For every unit outside platform/, a search from what it includes: reaching it again closes a loop.
for start in "${!units[@]}"; do
  [[ " ${dispatchCircle[*]} " == *" $start "* ]] && continue
  declare -A parent=()
  queue=()
  for next in ${successors[$start]:-}; do
    parent[$next]=$start
    queue+=("$next")
  done
  found=0
  while ((${#queue[@]})) && ((!found)); do
    unit=${queue[0]}
    queue=("${queue[@]:1}")
    if [[ $unit == "$start" ]]; then
      found=1
      break
    fi
    for next in ${successors[$unit]:-}; do
      [[ -n ${parent[$next]:-} ]] && continue
      parent[$next]=$unit
      queue+=("$next")
    done
  done
  if ((found)); then
    loop=$start
    unit=${parent[$start]}
    while [[ $unit != "$start" ]]; do
      loop="$unit -> $loop"
      unit=${parent[$unit]}
    done
    fail "a loop of includes: $start -> $loop"
  fi
  unset parent
done

((status == 0)) && echo "includes: ${#units[@]} units, no loop outside the form layer's dispatch, engine folders free of Qt, platform/ and window/"
exit $status
