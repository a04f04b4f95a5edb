#!/usr/bin/env bash
# The spreadsheet import against openpyxl (load_workbook and a walk over the active
# sheet's columns) and against the bare inflation of the sheet part, with peak memory.
# Finds the python3 that can import openpyxl (Debian's python3-openpyxl installs into the
# system interpreter, which need not be the first python3 on PATH).
# Usage: bench/xlsx_vs_openpyxl.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-3}
python=
for candidate in /usr/bin/python3 python3 /usr/local/bin/python3; do
  if command -v "$candidate" >/dev/null && "$candidate" -c 'import openpyxl' 2>/dev/null; then
    python=$(command -v "$candidate")
    break
  fi
done
if [ -z "$python" ]; then
  echo "xlsx_vs_openpyxl: no python3 can import openpyxl (apt-get install python3-openpyxl)" >&2
  exit 1
fi
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset release >/dev/null
fi
cmake --build "$build" --target bench_xlsx >/dev/null
echo "openpyxl $("$python" -c 'import openpyxl; print(openpyxl.__version__)') with $python"
exec "$python" bench/xlsx_vs_openpyxl.py "$build/bench/bench_xlsx" "$runs"
