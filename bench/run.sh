#!/usr/bin/env bash
# Builds the bench preset and runs every benchmark once, into bench/results/:
#   deliverable.json  frame, instantiation and load costs of the release
#                     libraries beside their floors (Google Benchmark JSON)
#   core21.json, core16.json  CPU time of each host call on GL that does no work
#   callgrind.tsv     instructions per host call (bench/callgrind.sh)
#   report.md         the tables of bench/README.md, from bench/report.py,
#                     which also draws bench/frame-cost.png
# Takes about ten minutes. REPETITIONS (default 15) sets the repetitions.
# The plot needs Debian's matplotlib: apt-get install python3-matplotlib.
set -euo pipefail
cd "$(dirname "$0")/.."
export EGL_PLATFORM=surfaceless
export MESA_SHADER_CACHE_DISABLE=true

cmake --preset bench
cmake --build --preset bench
bin=build/bench/bench
out=bench/results
mkdir -p "$out"
repetitions=${REPETITIONS:-15}

# Repetitions in random order, so that a slow spell of a shared machine falls
# on every case alike; ratios are taken between medians.
"$bin/qvor_deliverable_bench" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.2 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/deliverable.json" --benchmark_out_format=json
for build in 21 16; do
  "$bin/qvor_core${build}_bench" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.05 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/core$build.json" --benchmark_out_format=json
done
bench/callgrind.sh "$bin" | tee "$out/callgrind.tsv"
/usr/bin/python3 bench/report.py "$out" | tee "$out/report.md"
