#!/usr/bin/env bash
# Runs every benchmark program of a benchmark build folder.
set -euo pipefail
dir=${1:-build-bench}
for b in $(find "$dir/bench" -type f -executable -name '*_bench' | sort); do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 ${BENCH_ARGS:-}
done
