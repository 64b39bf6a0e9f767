#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over every source of src/, apps/ and packaging/, in
# parallel; a finding of a check listed in WarningsAsErrors fails the run (exit 1).
# The compile database comes from a clang configuration of its own in build/tidy (configured
# here, nothing is built). Name other paths to check them instead: scripts/tidy.sh tests/game
#
# scripts/tidy.sh --fix-braces [PATH...] adds the braces the braces check asks for and formats
# the lines it changed: run it after scripts/format.sh, since the format moves a body that no
# longer fits beside its if, for or while onto a line of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
fix_braces=0
if [ "${1:-}" = "--fix-braces" ]; then
  fix_braces=1
  shift
fi
# Paths are the caller's, relative to the caller's folder; below they are taken from the checkout.
relative=()
for path in "$@"; do relative+=("$(realpath -m --relative-to="$root" "$path")"); done
set -- "${relative[@]}"
cd "$root"
for tool in clang-tidy run-clang-tidy clang++ clang-format-diff; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "tidy: $tool not found (scripts/setup.sh installs it)" >&2
    exit 2
  fi
done

build=build/tidy
# No precompiled headers: clang-tidy reads each file with exactly the includes it writes.
mkdir -p "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; echo "tidy: configuring $build failed" >&2; exit 2; }

if [ $# -gt 0 ]; then paths=("$@"); else paths=(src apps packaging); fi
pattern=$(printf '|%s/' "${paths[@]}")
pattern="$PWD/(${pattern:1})"
# One job per core, up to 16: each clang-tidy holds about a gigabyte at its peak.
jobs=${TIDY_JOBS:-$(( $(nproc) < 16 ? $(nproc) : 16 ))}
if [ "$fix_braces" -eq 1 ]; then
  echo "tidy: adding braces in ${paths[*]} with $jobs jobs"
  run-clang-tidy -quiet -p "$build" -j "$jobs" -fix -checks='-*,readability-braces-around-statements' \
    "$pattern" >"$build/tidy-fix.log" 2>&1 || true
  git diff -U0 --no-color -- "${paths[@]}" | clang-format-diff -p1 -i
  git diff --stat -- "${paths[@]}"
  exit 0
fi
echo "tidy: clang-tidy over ${paths[*]} with $jobs jobs"
status=0
run-clang-tidy -quiet -p "$build" -j "$jobs" "$pattern" >"$build/tidy.log" 2>&1 || status=$?
# The findings stay; the command lines and the counts of warnings in library headers go.
sed 's/\x1b\[[0-9;]*m//g' "$build/tidy.log" |
  grep -vE '^clang-tidy(-[0-9]+)? |^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' ||
  true
if [ "$status" -ne 0 ]; then
  echo "tidy: clang-tidy found errors (above)" >&2
  exit 1
fi
echo "tidy: no errors"
