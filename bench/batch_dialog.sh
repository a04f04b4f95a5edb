#!/bin/bash
# The dialog 批量施肥建议's overhead over the console run: the same sheet (100,000 plots
# unless told otherwise) run by tarvo-batch as a process and by the dialog offscreen
# (probe_batch_dialog: from the press of 开始 to the end line), alternating, RUNS times
# each. Prints every run, the medians and their ratio (goal: the dialog at most 5 % slower).
#
# Usage: bench/batch_dialog.sh [BUILD_DIR [PLOTS [RUNS]]]     (default build/release 100000 3)
set -euo pipefail
build=${1:-build/release}
plots=${2:-100000}
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
export QT_QPA_PLATFORM=offscreen
cmake --build "$build" --target tarvo-batch probe_batch_dialog xlsx_fixture_writer >/dev/null
batch=$build/src/tarvo-batch
probe=$build/bench/probe_batch_dialog
writer=$build/tests/xlsx_fixture_writer
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$here/batch_sheet.py" "$plots" | "$writer" "$work/in.xlsx" shared
now() { date +%s%N; }
c=() d=()
for i in $(seq "$runs"); do
  t0=$(now)
  "$batch" "$work/in.xlsx" "$work/console.xlsx" >/dev/null 2>"$work/console.txt" ||
    { cat "$work/console.txt" >&2; exit 1; }
  c+=($((($(now) - t0) / 1000000)))
  "$probe" "$work/in.xlsx" "$work/dialog.xlsx" >"$work/dialog.txt" 2>"$work/dialog-err.txt" ||
    { cat "$work/dialog-err.txt" >&2; exit 1; }
  d+=("$(head -1 "$work/dialog.txt")")
  line=$(sed -n 2p "$work/dialog.txt")
  case "$line" in 已为*) ;; *) echo "the dialog's run failed: $line" >&2; exit 1 ;; esac
  printf 'run %d: console %6d ms, dialog %6d ms  (%s)\n' "$i" "${c[-1]}" "${d[-1]}" "$line"
done
source "$(dirname "$0")/median.sh"
mc=$(median "${c[@]}")
md=$(median "${d[@]}")
echo "$plots plots, median of $runs: tarvo-batch $mc ms, dialog $md ms"
awk -v d="$md" -v c="$mc" 'BEGIN {printf "dialog / console: %.3f (overhead %+.1f %%, goal < 5 %%)\n", d / c, (d / c - 1) * 100}'
