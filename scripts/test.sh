#!/usr/bin/env bash
# Sets up (the developer's packages), builds and runs every test in the Debug build with
# AddressSanitizer and UndefinedBehaviorSanitizer. Name presets to run others too:
# scripts/test.sh debug release. Runs from any folder and leaves the caller where it was.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" --developer
if [ $# -gt 0 ]; then presets=("$@"); else presets=(debug); fi
# CMake and CTest find the presets in the checkout.
cd "$root"
for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  echo "== $preset: test"
  ctest --preset "$preset"
done
