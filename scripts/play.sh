#!/usr/bin/env bash
# Sets up, builds (Release) and runs the game. Arguments go to the game, e.g. --headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/apps/vortex/vortex "$@"
