#!/usr/bin/env bash
# Runs a fuzz target for a bounded time on a fresh copy of its seed corpus.
#   run-fuzzer.sh <fuzzer> <seed dir> <work dir> <seconds> [libFuzzer options...]
# The work dir receives the corpus the run grows, the log (fuzz.log) and any
# crashing input (artifacts/). On a crash it prints the report and fails.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/../tests/lsan.supp:print_suppressions=0}
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4

rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$seeds"/* "$work/corpus/"

if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1 -close_fd_mask=1 \
  -artifact_prefix="$work/artifacts/" "$@" "$work/corpus" >"$work/fuzz.log" 2>&1; then
  grep -E '^#[0-9]+[[:space:]]+(INITED|DONE)|^stat::(number_of_executed_units|peak_rss_mb)' "$work/fuzz.log"
else
  tail -n 80 "$work/fuzz.log"
  echo "Crashing input(s) in $work/artifacts: $(ls "$work/artifacts")"
  exit 1
fi
