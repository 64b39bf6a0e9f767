#!/usr/bin/env bash
# Prints the C++ files of ours that the format covers, one a line: every tracked (or new, not
# ignored) .cpp and .h under src apps tests bench fuzz packaging.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files --cached --others --exclude-standard -- \
  'src/*.cpp' 'src/*.h' 'apps/*.cpp' 'apps/*.h' 'tests/*.cpp' 'tests/*.h' \
  'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' 'packaging/*.cpp' 'packaging/*.h' | sort -u | while read -r file; do
  [ -f "$file" ] && echo "$file"
done
