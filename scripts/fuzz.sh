#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a number of seconds:
#   scripts/fuzz.sh FUZZ_BUILD SEEDS_DIR SECONDS [fresh]
# Each target starts from the seed corpus (SEEDS_DIR/NAME, made by the main
# build) and its own corpus, which grows in FUZZ_BUILD/corpus/NAME from run
# to run; with "fresh" (make test) it starts from the seeds alone, so that a
# short run is not spent replaying a grown corpus. An input
# that makes a target fail is kept in FUZZ_BUILD/crashes, the target's output
# in FUZZ_BUILD/logs/NAME.log, and the script ends with status 1. One line
# per target:
#   fuzz NAME: RUNS runs in S s (R per second), corpus N inputs, ok
set -uo pipefail

build=$(realpath "$1")
seeds=$(realpath "$2")
seconds=$3
corpora=$build/corpus
if [ "${4:-}" = fresh ]; then
  corpora=$build/corpus-fresh
  rm -rf "$corpora"
fi
crashes=$build/crashes
mkdir -p "$crashes" "$build/logs"
status=0
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=${target##*/fuzz_}
  corpus=$corpora/$name
  log=$build/logs/$name.log
  mkdir -p "$corpus"
  start=$(date +%s.%N)
  "$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$crashes/$name-" "$corpus" "$seeds/$name" >"$log" 2>&1
  result=$?
  elapsed=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { print b - a }')
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  inputs=$(find "$corpus" -type f | wc -l)
  if [ "$result" -eq 0 ]; then
    verdict=ok
  else
    verdict="FAILED (see $log; the input is in $crashes)"
    status=1
  fi
  awk -v n="$name" -v r="${runs:-0}" -v s="$elapsed" -v c="$inputs" -v v="$verdict" \
    'BEGIN { printf "fuzz %s: %d runs in %.0f s (%.0f per second), corpus %d inputs, %s\n", n, r, s, r / s, c, v }'
done
exit $status
