#!/usr/bin/env bash
# Sets up, builds and runs every test in the Debug build with AddressSanitizer and
# UndefinedBehaviorSanitizer. Name presets to run others too: scripts/test.sh debug release.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ $# -gt 0 ]; then presets=("$@"); else presets=(debug); fi
for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  echo "== $preset: test"
  ctest --preset "$preset"
done
