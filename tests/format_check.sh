#!/usr/bin/env bash
# Every C++ source of the tree laid out as .clang-format says: lists each file that differs, fails if any does.
# Usage: format_check.sh SOURCE_ROOT CLANG_FORMAT
set -u
root=${1:?usage: format_check.sh SOURCE_ROOT CLANG_FORMAT}
clangFormat=${2:?usage: format_check.sh SOURCE_ROOT CLANG_FORMAT}
cd "$root" || exit 1
mapfile -t sources < <(find . \( -path './build*' -o -path '*/.*' -o -name fuzz_corpus -o -path './obj-*' \) -prune -o \
  \( -name '*.h' -o -name '*.cpp' \) -type f -print | sort)
((${#sources[@]})) || { echo "FAIL: no C++ sources found under $root"; exit 1; }
status=0
for file in "${sources[@]}"; do
  if ! "$clangFormat" --style=file --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "FAIL: $file differs from .clang-format (clang-format -i $file)"
    status=1
  fi
done
((status)) || echo "${#sources[@]} files laid out as .clang-format says"
exit $status
