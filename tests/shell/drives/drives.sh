#!/usr/bin/env bash
# The data folder search of the Windows build against real drive letters: each case runs
# drive_probe.exe in a Wine prefix of its own, whose drives D: to K: are links in
# dosdevices to folders made for the case (made before any Wine process of that prefix
# starts: a running wineserver does not see drives added under it).
# Usage: drives.sh WINE_RUN DRIVE_PROBE_EXE
set -uo pipefail
wine_run=$1
probe=$2
work=$(mktemp -d)
trap 'WINEPREFIX="$work/template" wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/../../../scripts/wine-env.sh"

WINEPREFIX="$work/template" wine_boot
user_local="$work/template/drive_c/users/$(id -un)/AppData/Local"
[ -d "$user_local" ] || user_local=$(find "$work/template/drive_c/users" -maxdepth 3 -type d -path '*/AppData/Local' | head -n 1)
user_local=${user_local#"$work/template/"}

failures=0
passed=0
fail() { echo "FAIL: $case: $*"; failures=$((failures + 1)); }

# run_case NAME "LETTERS" EXPECTED [FOLDER...]: drives LETTERS present (each a folder), the
# folders FOLDER (relative to the case, e.g. F/WPS Cloud Files) made beforehand; EXPECTED
# is the folder that the search must give, as Windows writes it.
run_case() {
  case=$1 letters=$2 expected=$3
  shift 3
  local dir="$work/$case"
  mkdir -p "$dir"
  cp -a "$work/template" "$dir/prefix"
  rm -f "$dir"/prefix/dosdevices/[d-k]: "$dir"/prefix/dosdevices/[d-k]::
  local l
  for l in $(echo "$letters" | grep -o .); do
    mkdir -p "$dir/$l"
    ln -s "$dir/$l" "$dir/prefix/dosdevices/$(echo "$l" | tr 'A-Z' 'a-z'):"
  done
  for f in "$@"; do mkdir -p "$dir/$f"; done
  [ -z "${saved_in:-}" ] || printf '%s' "$saved_line" >"$dir/$saved_in/backdata.txt"
  WINEPREFIX="$dir/prefix" bash "$wine_run" "$probe" "Z:$dir/result.txt" "Z:$dir/restored.txt" >/dev/null 2>&1
  WINEPREFIX="$dir/prefix" wineserver -k 2>/dev/null
  local got
  got=$(cat "$dir/result.txt" 2>/dev/null) || { fail "the probe wrote nothing"; return; }
  if [ "$got" != "$expected" ]; then
    fail "chose '$got', expected '$expected'"
    return
  fi
  passed=$((passed + 1))
  echo "PASS: $case: $got"
}
# restored CASE EXPECTED: what the search for an earlier backup file said and restored
# (its message, a line break, the field 省)
restored() {
  case=$1
  local got
  got=$(cat "$work/$1/restored.txt" 2>/dev/null) || { fail "the probe wrote no restore"; return; }
  if [ "$got" != "$2" ]; then fail "restored '$got', expected '$2'"; return; fi
  passed=$((passed + 1))
  echo "PASS: $case (restore): ${got//$'\n'/ / }"
}
# A backup file as the program saves it: the start values with 省 山东.
saved_line='["\u5c71\u4e1c", "--", "--", "--", "--", "--", "--", "0\u00b00\u20320\u2033", "0\u00b00\u20320\u2033", "0", 60.0, 10.0, 50.0, 4.0, 80.0, 45.0, 0.5, 0.15, 10.0, 0.5, 1.0, 0.5, 10.0, 0.5, 10.0, 4.8, 1.4, 20.0, 1.0, 4500.0, "\u786b\u9178\u94be\u590d\u5408\u80a5", "\u786b\u9178\u94be\u590d\u5408\u80a5", "\u786b\u9178\u94be\u590d\u5408\u80a5", "\u4f18\u7b49\u54c1\u9499\u9541\u78f7\u80a5", "\u787c\u9178"]'

# exists CASE PATH / absent CASE PATH: a folder made or not made by the search
exists() { [ -d "$work/$1/$2" ] || { case=$1; fail "$2 was not made"; }; }
absent() { [ ! -e "$work/$1/$2" ] || { case=$1; fail "$2 was made"; }; }

run_case cloud-folder-on-F DEF 'F:\WPS Cloud Files\ZORV_fold\TARVO_data' \
  'F/WPS Cloud Files/ZORV_fold/TARVO_data' 'D/WPS Cloud Files'
absent cloud-folder-on-F 'D/WPS Cloud Files/ZORV_fold'
absent cloud-folder-on-F D/ZORV_fold

run_case cloud-root-on-E-only DE 'E:\WPS Cloud Files\ZORV_fold\TARVO_data' 'E/WPS Cloud Files'
exists cloud-root-on-E-only 'E/WPS Cloud Files/ZORV_fold/TARVO_data'
absent cloud-root-on-E-only D/ZORV_fold

run_case plain-D-and-G DG 'G:\ZORV_fold\TARVO_data'
exists plain-D-and-G D/ZORV_fold/TARVO_data
exists plain-D-and-G G/ZORV_fold/TARVO_data

restored plain-D-and-G ''

# The plot was saved on D:\ZORV_fold\TARVO_data; then the WPS cloud client made D:\WPS Cloud
# Files. The start chooses the new cloud folder, finds the plot in the old one and restores
# it; the old file stays.
saved_in=D/ZORV_fold/TARVO_data run_case cloud-client-arrived D 'D:\WPS Cloud Files\ZORV_fold\TARVO_data' \
  D/ZORV_fold/TARVO_data 'D/WPS Cloud Files'
restored cloud-client-arrived '上次保存的数据在“D:\ZORV_fold\TARVO_data\backdata.txt”，已恢复；以后保存到“D:\WPS Cloud Files\ZORV_fold\TARVO_data\backdata.txt”。'$'\n''山东'
case=cloud-client-arrived
[ "$(cat "$work/$case/D/ZORV_fold/TARVO_data/backdata.txt")" = "$saved_line" ] || fail "the old backup file changed"
[ -d "$work/$case/D/WPS Cloud Files/ZORV_fold/TARVO_data" ] || fail "the cloud data folder was not made"

win_local=${user_local#drive_c/}
run_case no-drive-D-to-K '' "C:\\${win_local//\//\\}\\ZORV_fold\\TARVO_data"
exists no-drive-D-to-K "prefix/$user_local/ZORV_fold/TARVO_data"

# A drive letter whose volume is gone (a link to nothing, as a card reader without a
# card) is passed over as if absent.
run_case drive-not-ready D 'D:\ZORV_fold\TARVO_data'
ln -s "$work/drive-not-ready/gone" "$work/drive-not-ready/prefix/dosdevices/h:"
rm -rf "$work/drive-not-ready/D/ZORV_fold" "$work/drive-not-ready/result.txt"
WINEPREFIX="$work/drive-not-ready/prefix" bash "$wine_run" "$probe" "Z:$work/drive-not-ready/result.txt" >/dev/null 2>&1
WINEPREFIX="$work/drive-not-ready/prefix" wineserver -k 2>/dev/null
got=$(cat "$work/drive-not-ready/result.txt" 2>/dev/null)
case=drive-not-ready-H
if [ "$got" = 'D:\ZORV_fold\TARVO_data' ]; then passed=$((passed + 1)); echo "PASS: $case: $got"; else fail "chose '$got'"; fi

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
