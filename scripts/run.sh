#!/usr/bin/env bash
# Installs what is missing, builds the game and opens its window.
# Extra arguments go to the game (for example: --headless --script FILE).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target game
exec build/dev/game "$@"
