#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in build-fuzz/,
# then runs each from its seed corpus (tests/fuzz_corpus/NAME) for a bounded time. Fails on any crash,
# hang, leak or sanitizer report; the input that caused it is kept in build-fuzz/artifacts/.
#
#   scripts/fuzz.sh [NAME...]          every target (or those named), FUZZ_SECONDS each (default 60)
#   FUZZ_RUNS=1000000 scripts/fuzz.sh  a fixed number of runs per target instead of a time
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
runs=${FUZZ_RUNS:-}

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALVORA_FUZZ=ON \
  -DCALVORA_TESTS=OFF -DCALVORA_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target calvora_fuzzers

passed=0
failed=0
summary=()
while read -r name program; do
  [[ -n $name ]] || continue
  if (($#)) && [[ " $* " != *" $name "* ]]; then continue; fi
  # Absolute paths, whatever working directory a target uses.
  corpus=$PWD/build-fuzz/corpus/$name
  seeds=$PWD/tests/fuzz_corpus/$name
  mkdir -p "$corpus" "$PWD/build-fuzz/artifacts"
  corpora=("$corpus")  # new inputs go to the first folder; the seeds are only read
  [[ -d $seeds ]] && corpora+=("$seeds")
  limit=(-max_total_time="$seconds")
  bound="$seconds s"
  if [[ -n $runs ]]; then
    limit=(-runs="$runs")
    bound="$runs runs"
  fi
  log=build-fuzz/$name.log
  echo "fuzzing $name ($bound); log: $log"
  status=0
  # A run that takes more than 10 s counts as a hang.
  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$program" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$PWD/build-fuzz/artifacts/$name-" "${corpora[@]}" \
    >"$log" 2>&1 || status=$?
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if ((status == 0)); then
    passed=$((passed + 1))
    summary+=("$name: ${executions:-?} runs, no fault")
  else
    failed=$((failed + 1))
    summary+=("$name: FAILED (status $status) after ${executions:-?} runs; see $log")
    tail -40 "$log"
  fi
done <build-fuzz/fuzzers.txt

printf '%s\n' "${summary[@]}"
echo "fuzz: $passed passed, $failed failed"
((failed == 0))
