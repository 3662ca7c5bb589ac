#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test twice:
# an optimised build and a build with AddressSanitizer and UndefinedBehaviorSanitizer; then builds
# the libFuzzer targets with clang and runs each for 20 seconds, all at once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
for preset in dev asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  # The window tests need a display: give them a virtual one.
  if command -v xvfb-run >/dev/null 2>&1; then
    echo "== $preset window tests under a virtual display"
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x1024x24" "build/$preset/test_platform_window"
  fi
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done
echo "== fuzz build (clang)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
echo "== fuzz targets, 20 s each"
bash scripts/fuzz.sh 20
