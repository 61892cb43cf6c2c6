#!/usr/bin/env bash
# Builds everything and runs every test: once in Release, once under AddressSanitizer (with leak detection)
# and UndefinedBehaviorSanitizer; the reduction's tests under ThreadSanitizer; then runs each fuzz target for
# a minute (scripts/fuzz.sh). Fails when any test or fuzz target fails.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh       # building and running
bash scripts/install-test-deps.sh  # tests, benchmarks, fuzzing, the package check, the locales
jobs="$(nproc)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCALVORA_TESTS=ON -DCALVORA_BENCHMARKS=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCALVORA_TESTS=ON -DCALVORA_BENCHMARKS=OFF \
  -DCALVORA_SANITIZE=ON
cmake --build build-sanitize -j"$jobs"
# Leaks fail a test too; the suppressions name only what Qt and fontconfig keep for the process's lifetime.
# The real window's timed runs (whether a click asks first depends on how fast its loops run, and a build
# several times slower asks where the optimised one does not) are checked on the Release build above only.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-sanitize --output-on-failure -j"$jobs" \
  -E '^(calvora_real_window|calvora_orca|calvora_runs)$'

# The reduction step and the counting of "Bilgiyi hesapla" share the rows out among threads: their tests once
# more under ThreadSanitizer, built alone so that this stays quick.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALVORA_TESTS=ON -DCALVORA_BENCHMARKS=OFF \
  -DCALVORA_TSAN=ON
cmake --build build-tsan -j"$jobs" --target reduction_test residue_workloads_test value_counts_test \
  histogram_workloads_test
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j"$jobs" \
  -R '^(reduction_test|residue_workloads_test|value_counts_test|histogram_workloads_test)\.'

FUZZ_SECONDS=${FUZZ_SECONDS:-60} bash scripts/fuzz.sh
