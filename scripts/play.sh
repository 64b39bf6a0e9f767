#!/usr/bin/env bash
# Sets up, builds (Release) and runs the game. Arguments go to the game, e.g. --headless.
# Only the game is built (with the cities it reads), not the tests or the benchmarks, and the
# game runs in the caller's folder, so relative paths such as --data-dir saves or
# --screenshot shot.png land where the caller is. It installs only the player's packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
(
  cd "$root"
  cmake --preset release >/dev/null
  cmake --build --preset release --target vortex
)
exec "$root/build/release/apps/vortex/vortex" "$@"
