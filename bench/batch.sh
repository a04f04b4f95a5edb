#!/bin/bash
# Whole runs of tarvo-batch, input sheet to output sheet (its three sheets): sheets of 10,000
# and 100,000 plots (or the counts given), written by libxlsxwriter with shared strings as a
# spreadsheet program writes them, each run timed with its processor time (user and system,
# all threads) and its peak memory by /usr/bin/time -v; then the
# first count once more with --pdf, a card per plot (its row shows the PDF's size). The time
# per plot of the computation alone is bench_batch's.
#
# The run sizes its threads to the processors it may use: pin it to compare figures, e.g.
# taskset -c 0-3 bench/batch.sh (the first line says how many it had and the machine's load).
#
# Usage: bench/batch.sh [BUILD_DIR [PLOTS...]]     (default build/release, 10000 100000)
set -euo pipefail
build=${1:-build/release}
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 100000)
batch=$build/src/tarvo-batch
writer=$build/tests/xlsx_fixture_writer
for f in "$batch" "$writer"; do
  [ -x "$f" ] || { echo "missing $f: build the release preset first" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Rows for the fixture writer (bench/batch_sheet.py, the dialog's benchmark reads the same).
sheet() { python3 "$(dirname "$0")/batch_sheet.py" "$1"; }

# One run: plots, the row's label, then tarvo-batch's arguments before INPUT OUTPUT.
run() {
  local n=$1 label=$2
  shift 2
  /usr/bin/time -v "$batch" "$@" "$work/in-$n.xlsx" "$work/out-$n.xlsx" 2>"$work/time-$n.txt" >/dev/null
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time-$n.txt")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time-$n.txt")
  secs=$(python3 -c "import sys; p=sys.argv[1].split(':'); print('%.2f' % sum(float(x)*60**i for i,x in enumerate(reversed(p))))" "$wall")
  cpu=$(sed -n 's/.*\(User\|System\) time (seconds): //p' "$work/time-$n.txt" | python3 -c "import sys; print('%.2f' % sum(float(x) for x in sys.stdin))")
  size=$(du -m "$work/out-$n.xlsx" | cut -f1)
  [ $# -eq 0 ] || size="$size+$(du -m "$work/cards-$n.pdf" | cut -f1)"
  printf '%-14s %10s %10s %10s %12s\n' "$label" "$secs" "$cpu" "$((peak / 1024))" "$size"
}

echo "processors: $(nproc) of $(nproc --all); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-14s %10s %10s %10s %12s\n' plots seconds cpu_s peak_MB output_MB
for n in "${counts[@]}"; do
  sheet "$n" | "$writer" "$work/in-$n.xlsx" shared
  run "$n" "$n"
done
n=${counts[0]}
run "$n" "$n --pdf" --pdf "$work/cards-$n.pdf"
