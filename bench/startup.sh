#!/usr/bin/env bash
# Start-up time, offscreen: from process launch to the first banner drawn, the program
# against a bare Qt window holding one QTextEdit, alternating runs. Prints medians and
# their ratio (goal: at most 1.3). Usage: bench/startup.sh [build-dir] [runs]
set -euo pipefail
build=${1:-build/release}
runs=${2:-30}
export QT_QPA_PLATFORM=offscreen
cmake --build "$build" --target probe_startup_tarvo probe_startup_bare >/dev/null
t=() b=()
for _ in $(seq "$runs"); do
  t+=("$(TARVO_PROBE_T0=$(date +%s%N) "$build/bench/probe_startup_tarvo")")
  b+=("$(TARVO_PROBE_T0=$(date +%s%N) "$build/bench/probe_startup_bare")")
done
source "$(dirname "$0")/median.sh"
mt=$(median "${t[@]}")
mb=$(median "${b[@]}")
echo "start-up to first banner, median of $runs: tarvo ${mt} ms, bare QTextEdit window ${mb} ms"
awk -v a="$mt" -v b="$mb" 'BEGIN {printf "ratio tarvo / bare: %.2f (goal <= 1.3)\n", a / b}'
