#!/usr/bin/env bash
# Checks that every C++ file follows .clang-format; lists the files that do not and exits 1.
# scripts/format.sh applies the format.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null 2>&1; then
  echo "check_format: $clang_format not found (scripts/setup.sh installs it)" >&2
  exit 2
fi

jobs=$(( $(nproc) < 8 ? $(nproc) : 8 ))
mapfile -t unformatted < <(scripts/cpp_files.sh | xargs -r -P "$jobs" -n 16 sh -c '
  for file; do "$0" --style=file --dry-run --Werror "$file" >/dev/null 2>&1 || echo "$file"; done' "$clang_format" | sort)

if [ ${#unformatted[@]} -gt 0 ]; then
  printf '%s\n' "${unformatted[@]}"
  echo "check_format: ${#unformatted[@]} file(s) differ from .clang-format; scripts/format.sh formats them" >&2
  exit 1
fi
echo "check_format: every C++ file follows .clang-format"
