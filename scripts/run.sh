#!/usr/bin/env bash
# Builds calvora and starts it; without a display it runs under xvfb-run.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCALVORA_TESTS=OFF -DCALVORA_BENCHMARKS=OFF
cmake --build build -j"$(nproc)" --target calvora calvoracon
if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  exec build/window/calvora
else
  echo "no display: starting calvora under xvfb-run"
  exec xvfb-run -a -s "-screen 0 1280x800x24" build/window/calvora
fi
