#!/usr/bin/env bash
# Runs every benchmark of a build folder and prints their tables.
set -euo pipefail
build=${1:-build}
status=0
for b in "$build"/bench/*_bench; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  # Benchmarks that draw need a display: a virtual one when there is none.
  run=()
  if [ -z "${DISPLAY:-}" ] && [[ "$(basename "$b")" == view_bench ]]; then
    run=("$(dirname "$0")/with-xvfb.sh")
  fi
  "${run[@]}" "$b" --benchmark_counters_tabular=true || status=1
done
exit $status
