#!/bin/bash
# Whole runs of tarvo-batch, input sheet to output sheet: sheets of 10,000 and 100,000 plots
# (or the counts given), written by libxlsxwriter with shared strings as a spreadsheet
# program writes them, each run timed with its peak memory by /usr/bin/time -v; then the
# first count once more with --pdf, a card per plot (its row shows the PDF's size). The time
# per plot of the computation alone is bench_batch's.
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

# Rows for the fixture writer: a running number, the location, eighteen soil values, area,
# target yield and the five fertilisers, varied from plot to plot.
sheet() {
  python3 - "$1" <<'EOF'
import random, sys
random.seed(12)
presets = [60, 10, 50, 4.0, 80, 45, 0.5, 0.15, 10, 0.5, 1.0, 0.5, 10, 0.5, 10, 4.8, 1.4, 20]
names = ["省", "市", "区(县)", "镇(乡)", "村", "屯", "地块", "经度", "纬度", "海拔",
         "氮", "磷", "钾", "钙", "镁", "硫", "硼", "钼", "铁", "锌", "铜", "钴", "锰", "氯",
         "有机质", "pH", "土壤容重", "耕层厚度",
         "面积(公顷)", "目标产量(㎏/h㎡)", "氮肥", "磷肥", "钾肥", "钙肥", "微肥"]
out = sys.stdout
out.write("\t".join(["编号"] + names) + "\n")
for i in range(int(sys.argv[1])):
    row = ["#%d" % (i + 1), "山东省", "临沂市", "沂南县", "岸堤镇", "东岭村", "一组", "地%d" % (i + 1),
           "118°20′", "35°30′", "#%d" % random.randint(80, 400)]
    for p in presets:
        row.append("#%.2f" % (p * random.uniform(0.5, 2.0)))
    row[10 + 16] = "#%.1f" % random.uniform(4.5, 8.5)   # pH
    row[10 + 17] = "#%.2f" % random.uniform(1.1, 1.5)   # bulk density
    row += ["#%.1f" % random.uniform(0.2, 5), "#%d" % random.choice(range(3000, 9001, 750)),
            random.choice(["尿素", "硫酸铵", "硫酸钾复合肥"]), "重过磷酸钙",
            random.choice(["硫酸钾", "硫酸钾复合肥"]), "石灰", "硼酸"]
    out.write("\t".join(row) + "\n")
EOF
}

# One run: plots, the row's label, then tarvo-batch's arguments before INPUT OUTPUT.
run() {
  local n=$1 label=$2
  shift 2
  /usr/bin/time -v "$batch" "$@" "$work/in-$n.xlsx" "$work/out-$n.xlsx" 2>"$work/time-$n.txt" >/dev/null
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time-$n.txt")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time-$n.txt")
  secs=$(python3 -c "import sys; p=sys.argv[1].split(':'); print('%.2f' % sum(float(x)*60**i for i,x in enumerate(reversed(p))))" "$wall")
  size=$(du -m "$work/out-$n.xlsx" | cut -f1)
  [ $# -eq 0 ] || size="$size+$(du -m "$work/cards-$n.pdf" | cut -f1)"
  printf '%-14s %10s %10s %12s\n' "$label" "$secs" "$((peak / 1024))" "$size"
}

printf '%-14s %10s %10s %12s\n' plots seconds peak_MB output_MB
for n in "${counts[@]}"; do
  sheet "$n" | "$writer" "$work/in-$n.xlsx" shared
  run "$n" "$n"
done
n=${counts[0]}
run "$n" "$n --pdf" --pdf "$work/cards-$n.pdf"
