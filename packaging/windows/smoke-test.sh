#!/usr/bin/env bash
# Tries the Windows package under Wine the way a user would, each part in a fresh Wine prefix
# on a private X server (Xvfb, 1920x1080):
#   portable zip: unpacked; tarvo.exe (a GUI program) and tarvo-batch.exe (a console
#     program) carry the icon tarvo.ico, their manifests and a version block of the
#     version naming the file; tarvo-batch.exe answers --version and writes the cards of a
#     sheet of two plots (--pdf); tarvo.exe starts, its window
#     shows with the program's icon, the data folder is created in E:\WPS Cloud Files, and a
#     click on the first stage button (耕地选择) writes the start values to backdata.txt there;
#     导出PDF… from the information area's context menu five times through Wine's save
#     dialog, driven by keys (the program alive and the PDF written after each), then 打印…;
#     a second tarvo.exe on the same data folder ends at once and brings the one window on top;
#     then 导出PDF… is chosen five times in a row from the information area's context menu
#     (a right click, then keys) and Wine's own save dialog is answered by keys, the program
#     staying alive and each PDF written; 打印… from the same menu says in the area that
#     there is no printer (Wine has none), and the program goes on;
#   installer: setup.exe /S installs into the user's Programs folder, with shortcuts and the
#     Apps & features entry; uninstall.exe /S removes them all but leaves the data folder
#     %LOCALAPPDATA%\ZORV_fold\TARVO_data alone.
# Usage: packaging/windows/smoke-test.sh dist/tarvo-<version>-win64.zip dist/tarvo-<version>-win64-setup.exe
# Needs wine, Xvfb, xdotool, xprop, ImageMagick's import and python3 (scripts/install-deps
# windows). TARVO_SMOKE_OUT=DIR keeps the screenshots (start, after the click, after the
# paper commands) there.
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 ZIP SETUP.EXE" >&2; exit 2; }
zip=$(realpath "$1")
setup=$(realpath "$2")
helper=$(cd "$(dirname "$0")" && pwd)/smoke_helper.py
resources=$(cd "$(dirname "$0")/../.." && pwd)/src/resources
ico=$resources/tarvo.ico
version=$(basename "$zip" | sed -n 's/^tarvo-\(.*\)-win64\.zip$/\1/p')
[ -n "$version" ] || { echo "smoke-test: $zip is not named tarvo-<version>-win64.zip" >&2; exit 2; }
out=${TARVO_SMOKE_OUT:-}
started=$SECONDS

work=$(mktemp -d)
prefixes=()
xvfb_pid=
cleanup() {
  local p
  for p in "${prefixes[@]}"; do WINEPREFIX=$p timeout 20 wineserver -k 2>/dev/null || true; done
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

log() { echo "smoke-test: $*"; }
fail() {
  echo "smoke-test: FAILED: $*" >&2
  for f in "$work"/*.log; do [ -s "$f" ] && { echo "--- $(basename "$f")" >&2; tail -n 20 "$f" >&2; }; done
  exit 1
}
# wait_for SECONDS COMMAND...: true as soon as COMMAND succeeds.
wait_for() {
  local until=$((SECONDS + $1))
  shift
  while ! "$@" 2>/dev/null; do
    [ $SECONDS -lt "$until" ] || return 1
    sleep 0.3
  done
}

# Wine as for the tests (scripts/wine-env.sh), from a home of its own (it links Desktop and
# Documents to $HOME), with no menu entries for the host and no crash dialog: a program
# that crashes ends.
source "$(dirname "$0")/../../scripts/wine-env.sh"
export HOME=$work/home
mkdir -p "$HOME"
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
unset WINEPREFIX WINEARCH
# Wine turns command lines and file names into Unicode by the locale: UTF-8 for the Chinese.
export LC_ALL=C.UTF-8

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for 15 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=:$(cat "$work/display")

new_prefix() {
  export WINEPREFIX=$work/$1
  prefixes+=("$WINEPREFIX")
  timeout 120 wineboot -i >"$work/wineboot-$1.log" 2>&1 || fail "wineboot $1"
  timeout 60 wineserver -w || fail "wineboot $1 did not finish"
}
# What a variable of the prefix's environment holds: win_var %LOCALAPPDATA%
win_var() { timeout 30 wine cmd /c echo "$1" 2>/dev/null | tr -d '\r'; }
# A Windows path of the prefix as a Unix path: unix_path %LOCALAPPDATA%
unix_path() { timeout 30 winepath -u "$(win_var "$1")" 2>/dev/null; }

# --- The portable zip ---------------------------------------------------------------------
new_prefix portable
# Drive E: with the WPS cloud folder, made while no Wine process of the prefix runs.
mkdir -p "$work/E/WPS Cloud Files"
ln -s "$work/E" "$WINEPREFIX/dosdevices/e:"
# Wine has a zlib1.dll of its own, which it would load in place of the shipped one.
for exe in tarvo.exe tarvo-batch.exe; do
  timeout 30 wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$exe\\DllOverrides" /v zlib1 /d native /f \
    >"$work/reg-add.log" 2>&1 || fail "reg add"
done
timeout 30 wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
  >"$work/reg-add.log" 2>&1 || fail "reg add"
python3 -m zipfile -e "$zip" "$WINEPREFIX/drive_c/"
app_dir=$WINEPREFIX/drive_c/tarvo-$version-win64
[ -f "$app_dir/tarvo.exe" ] || fail "the zip has no tarvo-$version-win64/tarvo.exe"
for exe in tarvo:gui tarvo-batch:console; do
  python3 "$helper" resources "$app_dir/${exe%:*}.exe" "$ico" "$resources/${exe%:*}.manifest" "$version" "${exe#*:}" \
    >"$work/resources.log" 2>&1 || fail "${exe%:*}.exe: $(tr '\n' ' ' <"$work/resources.log")"
  log "$(cat "$work/resources.log")"
done
batch=$(cd "$app_dir" && timeout 30 wine tarvo-batch.exe --version 2>"$work/batch.log" | tr -d '\r') || true
[ "$batch" = "tarvo-batch $version" ] || fail "tarvo-batch.exe --version gave '$batch'"
log "tarvo-batch.exe --version: $batch"
# Cards of a sheet with the shipped Qt Gui and platform plugin, on the windows platform.
python3 "$helper" sheet "$app_dir/plots.xlsx" || fail "cannot write the test sheet"
code=0
(cd "$app_dir" && timeout 120 wine tarvo-batch.exe --pdf cards.pdf plots.xlsx advice.xlsx) >"$work/batch-pdf.log" 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "tarvo-batch.exe --pdf ended with exit code $code"
[ "$(head -c 5 "$app_dir/cards.pdf" 2>/dev/null)" = "%PDF-" ] || fail "tarvo-batch.exe --pdf wrote no PDF"
[ -s "$app_dir/advice.xlsx" ] || fail "tarvo-batch.exe --pdf wrote no output sheet"
log "tarvo-batch.exe --pdf: cards.pdf of $(stat -c %s "$app_dir/cards.pdf") bytes beside advice.xlsx"
rm -f "$app_dir/plots.xlsx" "$app_dir/cards.pdf" "$app_dir/advice.xlsx"
(cd "$app_dir" && timeout 300 wine tarvo.exe; true) >"$work/tarvo.log" 2>&1 &
app_pid=$!
data="$work/E/WPS Cloud Files/ZORV_fold/TARVO_data"
window() { xdotool search --name '^青垄宝典$' | head -n 1 | grep .; }
wait_for 60 window >/dev/null || fail "no window named 青垄宝典"
win=$(window)
log "window $(xdotool getwindowgeometry "$win" | sed -n 's/^ *Geometry: //p') on a 1920x1080 screen"
wait_for 10 test -d "$data" || fail "no data folder E:\\WPS Cloud Files\\ZORV_fold\\TARVO_data"
log "data folder created: E:\\WPS Cloud Files\\ZORV_fold\\TARVO_data"
[ ! -e "$data/backdata.txt" ] || fail "backdata.txt written before any command"
xprop -id "$win" -notype 32c _NET_WM_ICON >"$work/icon.txt"
python3 "$helper" icon "$work/icon.txt" "$ico" || fail "the window's icon is not tarvo.ico"
log "the window's icon is the one tarvo.exe carries"

# The stage buttons are the sky-blue areas; the first one is the top-left of them.
button() {
  import -window root -depth 8 "$work/shot.ppm" && python3 "$helper" button "$work/shot.ppm" >"$work/button"
}
wait_for 30 button || fail "no stage button on the screen"
read -r bx by <"$work/button"
[ -z "$out" ] || { mkdir -p "$out" && convert "$work/shot.ppm" "$out/portable-start.png"; }
xdotool mousemove "$bx" "$by" click 1
wait_for 15 test -s "$data/backdata.txt" || fail "no backdata.txt after a click on 耕地选择 at $bx,$by"
sleep 0.5
size=$(stat -c %s "$data/backdata.txt")
[ "$size" -eq 392 ] || fail "backdata.txt holds $size bytes, not the 392 of the start values"
log "耕地选择 (clicked at $bx,$by) wrote backdata.txt, 392 bytes"
if [ -n "$out" ]; then import -window root "$out/portable-stage.png"; fi

# The paper commands of the information area's context menu: 打印…, 导出PDF…, a separator,
# the text's own entries. The menu is opened with a right click into the area and driven by
# keys; each command runs once the menu has closed.
import -window root -depth 8 "$work/shot.ppm" && python3 "$helper" area "$work/shot.ppm" >"$work/area" ||
  fail "no information area on the screen"
read -r ax ay <"$work/area"
# A crash leaves the window on the screen while Wine's debugger holds the process: Wine's
# report of it in the log counts.
alive() { kill -0 "$app_pid" 2>/dev/null && window >/dev/null && ! grep -q 'Unhandled' "$work/tarvo.log"; }
menu_command() { # the command's place in the menu: 1 打印…, 2 导出PDF…
  xdotool mousemove "$ax" "$ay" click 3
  sleep 1
  local k
  for ((k = 0; k < $1; k++)); do xdotool key Down; done
  xdotool key Return
}
save_dialog() { xdotool search --name '^导出PDF$' | head -n 1 | grep -q .; }
for i in 1 2 3 4 5; do
  pdf=$WINEPREFIX/drive_c/tarvo-export-$i.pdf
  menu_command 2
  wait_for 20 save_dialog || fail "no save dialog after 导出PDF… ($i)"
  sleep 0.5
  # Wine's save dialog starts in its file name field, holding the suggested name.
  xdotool key Home shift+End BackSpace
  xdotool type --delay 20 "C:\\tarvo-export-$i.pdf"
  xdotool key Return
  wait_for 30 test -s "$pdf" || fail "导出PDF… ($i) wrote no C:\\tarvo-export-$i.pdf"
  wait_for 20 eval '! save_dialog' || fail "the save dialog stayed open ($i)"
  sleep 1
  alive || fail "tarvo.exe ended after 导出PDF… ($i): $(tail -n 5 "$work/tarvo.log" | tr '\n' ' ')"
  [ "$(head -c 5 "$pdf")" = "%PDF-" ] || fail "C:\\tarvo-export-$i.pdf is not a PDF"
done
log "导出PDF… from the context menu 5 times, through Wine's save dialog: 5 PDFs, tarvo.exe alive"
[ -z "$out" ] || import -window root "$out/portable-export.png"
# Wine has no printer, and the system's print dialog does not open without one: the area
# says so (and stderr, which Wine passes on); a print dialog that does open is cancelled.
menu_command 1
print_dialog() { xdotool search --name '^(打印|Print)$' | head -n 1 | grep -q .; }
no_printer() { grep -q 'TARVO: 打印: 打印失败：这台电脑上没有可用的打印机' "$work/tarvo.log"; }
wait_for 20 eval 'print_dialog || no_printer' || fail "打印… neither opened a print dialog nor said why not"
if print_dialog; then
  xdotool key Escape
  wait_for 20 eval '! print_dialog' || fail "the print dialog stayed open"
  printed="its print dialog cancelled"
else
  printed="said that there is no printer"
fi
sleep 1
alive || fail "tarvo.exe ended after 打印…"
log "打印… from the context menu $printed; tarvo.exe alive"
[ -z "$out" ] || import -window root "$out/portable-print.png"
# One window per data folder: with the window covered by another one, a second tarvo.exe
# ends at once without a window of its own and brings the first one back on top.
xmessage -geometry 1700x950+20+20 cover >"$work/cover.log" 2>&1 &
cover_pid=$!
# xwininfo lists the top-level windows top first.
tarvo_on_top() { xwininfo -root -children | grep -E '"(青垄宝典|xmessage)"' | head -n 1 | grep -q '"青垄宝典"'; }
wait_for 10 eval '! tarvo_on_top' || fail "the covering window did not come above the window"
code=0
(cd "$app_dir" && timeout 60 wine tarvo.exe) >"$work/tarvo-second.log" 2>&1 || code=$?
[ "$code" -eq 0 ] || fail "a second tarvo.exe on the same data folder ended with exit code $code"
[ "$(xdotool search --name '^青垄宝典$' | wc -l)" -eq 1 ] || fail "a second window named 青垄宝典"
wait_for 10 tarvo_on_top || fail "the second tarvo.exe did not bring the window on top"
kill "$cover_pid" 2>/dev/null || true
log "a second tarvo.exe ended at once (exit code 0) and brought the one window on top"
WINEPREFIX=$work/portable timeout 20 wineserver -k || true
wait "$app_pid" 2>/dev/null || true

# --- The installer ------------------------------------------------------------------------
new_prefix setup
local_app_data=$(unix_path '%LOCALAPPDATA%')
# A data folder is refused as the place to install.
status=0
timeout 60 wine "$setup" /S '/D=C:\ZORV_fold\TARVO_data\青垄宝典' >"$work/setup-refused.log" 2>&1 || status=$?
timeout 60 wineserver -w
[ ! -e "$WINEPREFIX/drive_c/ZORV_fold/TARVO_data/青垄宝典/tarvo.exe" ] || fail "setup.exe installed into a data folder"
[ $status -eq 2 ] || fail "setup.exe into a data folder ended with $status, not 2"
log "setup.exe /S /D=C:\ZORV_fold\TARVO_data\青垄宝典 refused"
timeout 120 wine "$setup" /S >"$work/setup.log" 2>&1 || fail "setup.exe /S failed"
timeout 60 wineserver -w
start_menu=$(unix_path '%APPDATA%')/Microsoft/Windows/Start\ Menu/Programs
desktop=$(unix_path '%USERPROFILE%')/Desktop
inst=$local_app_data/Programs/青垄宝典
[ -f "$inst/tarvo.exe" ] && [ -f "$inst/uninstall.exe" ] || fail "nothing installed in $inst"
want=$(python3 -c 'import sys, zipfile; n = zipfile.ZipFile(sys.argv[1]).namelist()
print("\n".join(sorted(x.split("/", 1)[1] for x in n if not x.endswith("/"))))' "$zip")
got=$(cd "$inst" && find . -type f ! -name uninstall.exe | sed 's|^\./||' | LC_ALL=C sort)
[ "$want" = "$got" ] || fail "installed files differ from the zip's: $(diff <(echo "$want") <(echo "$got") | tr '\n' ' ')"
log "installed into %LOCALAPPDATA%\\Programs\\青垄宝典: the zip's $(echo "$got" | wc -l) files and uninstall.exe"
for lnk in "$start_menu/青垄宝典.lnk" "$desktop/青垄宝典.lnk"; do
  [ -f "$lnk" ] || fail "no shortcut $lnk"
  python3 "$helper" shortcut "$lnk" || fail "$lnk does not point to tarvo.exe"
done
log "shortcuts 青垄宝典.lnk in the Start menu and on the desktop"

key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TARVO'
timeout 30 wine reg query "$key" >"$work/reg.txt" 2>&1 || fail "no registry key $key"
timeout 30 wineserver -w
python3 "$helper" registry "$work/reg.txt" "$WINEPREFIX/user.reg" "$version" "$(win_var '%LOCALAPPDATA%')\\Programs\\青垄宝典" ||
  fail "the Apps & features entry is incomplete: $(tr '\r\n' '  ' <"$work/reg.txt")"
log "Apps & features entry $key complete"

# A data folder of the user's, which the uninstaller must leave alone.
user_data=$local_app_data/ZORV_fold/TARVO_data
mkdir -p "$user_data"
echo '["kept"]' >"$user_data/backdata.txt"
timeout 60 wine "$inst/uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "uninstall.exe /S failed"
timeout 60 wineserver -w
[ ! -e "$inst" ] || fail "the program folder is still there: $(cd "$inst" && find . | tr '\n' ' ')"
[ ! -e "$start_menu/青垄宝典.lnk" ] && [ ! -e "$desktop/青垄宝典.lnk" ] || fail "a shortcut is still there"
! timeout 30 wine reg query "$key" >/dev/null 2>&1 || fail "the registry key is still there"
[ "$(cat "$user_data/backdata.txt" 2>/dev/null)" = '["kept"]' ] || fail "the uninstaller touched %LOCALAPPDATA%\\ZORV_fold\\TARVO_data"
log "uninstall.exe /S removed program, shortcuts and key; %LOCALAPPDATA%\\ZORV_fold\\TARVO_data kept"
log "passed in $((SECONDS - started)) s"
