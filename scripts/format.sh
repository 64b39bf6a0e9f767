#!/usr/bin/env bash
# Formats every C++ file in place with .clang-format (the files scripts/check_format.sh checks),
# or only the files named: scripts/format.sh src/game/core/GameState.cpp
set -euo pipefail
clang_format=${CLANG_FORMAT:-clang-format}
if [ $# -gt 0 ]; then
  # Named files are the caller's, relative to the caller's folder; each finds .clang-format above it.
  "$clang_format" --style=file -i "$@"
else
  cd "$(dirname "$0")/.."
  scripts/cpp_files.sh | xargs -r "$clang_format" --style=file -i
fi
