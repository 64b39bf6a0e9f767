#!/usr/bin/env bash
# Sets up, builds and runs every test: Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer, then Release.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ $# -gt 0 ]; then presets=("$@"); else presets=(debug release); fi
for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  echo "== $preset: test"
  ctest --preset "$preset"
done
