#!/usr/bin/env bash
# Runs the render benchmarks twice through Mesa's software rasteriser: on two llvmpipe threads
# (a small phone's share) and on every thread the machine has. Extra arguments go to both runs:
#   bench/run_render.sh [BUILD_DIR] [--benchmark_filter=...] [--benchmark_repetitions=5]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/release"
if [ $# -gt 0 ] && [ -d "$1" ]; then
  build=$(cd "$1" && pwd)
  shift
fi
bench="$build/bench/bench_render"
if [ ! -x "$bench" ]; then
  echo "run_render.sh: no $bench (build the release preset first)" >&2
  exit 1
fi
export SDL_VIDEODRIVER=offscreen
echo "== llvmpipe on 2 threads (LP_NUM_THREADS=2)"
LP_NUM_THREADS=2 "$bench" "$@"
echo "== llvmpipe on all threads"
env -u LP_NUM_THREADS "$bench" "$@"
