#!/usr/bin/env bash
# Instructions per host call of each core, counted by callgrind (repeatable,
# unlike time): every operation of qvor_core21_bench and qvor_core16_bench
# runs N and then 2N times, each in a fresh process, and the difference of the
# two totals over N is the cost of one call; set-up and exit cancel out.
#
# usage: bench/callgrind.sh [bench-binary-dir]   (default build/bench/bench)
# N=<calls> sets N (default 1000). Prints a tab-separated table.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build/bench/bench}
n=${N:-1000}

total() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" "--repeat=$2:$3" 2>&1 |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

printf 'build\toperation\tinstructions per call\n'
for build in 21 16; do
  binary=$dir/qvor_core${build}_bench
  for op in $("$binary" --list-ops); do
    once=$(total "$binary" "$op" "$n")
    twice=$(total "$binary" "$op" $((2 * n)))
    awk -v b="ffgl$build" -v op="$op" -v once="$once" -v twice="$twice" -v n="$n" \
      'BEGIN { printf "%s\t%s\t%.1f\n", b, op, (twice - once) / n }'
  done
done
