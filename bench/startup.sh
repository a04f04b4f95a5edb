#!/usr/bin/env bash
# Start-up time, offscreen: from process launch to the first frame painted, alternating runs
# of three programs, each quitting once its first frame is painted:
#   tarvo  the program's start-up as main.cpp runs it, restoring a backup file;
#   floor  a plain widget as large as the program's window painting the texts of the
#          program's first frame (menu, captions, fields, heading, buttons, banner and
#          welcome text) in the fonts the program resolved, at their places, and nothing else;
#   bare   a bare Qt window holding one QTextEdit with one word.
# TARVO_BENCH_BEFORE=FILE adds a fourth: an earlier build of probe_startup_tarvo, timed in the
# same runs. The screen is 1366x768 (TARVO_BENCH_SCREEN=WxH for another). Every run starts in
# one private HOME whose data folder holds a backup file, as a user's later starts do, and a
# runtime folder in memory, as a session's /run/user/<uid> is (the lock lives there).
# Prints the medians of the wall time and of the processor time that each used up to its
# first frame (which waiting for a processor on a busy machine does not lengthen), the ratio
# tarvo / floor (goal: at most 1.2) and the load average before and after.
# Pin it to some CPUs: taskset -c 0-3 bench/startup.sh [build-dir] [runs]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build/release}
runs=${2:-30}
screen=${TARVO_BENCH_SCREEN:-1366x768}
before=${TARVO_BENCH_BEFORE:-}
cmake --build "$build" --target probe_startup_tarvo probe_startup_floor probe_startup_bare >/dev/null
build=$(cd "$build" && pwd)
work=$(mktemp -d)
run=$(mktemp -d -p "$( [ -d /dev/shm ] && echo /dev/shm || echo "$work")")
trap 'rm -rf "$work" "$run"' EXIT
mkdir -m 700 "$work/home"
chmod 700 "$run"
cat >"$work/screen.json" <<JSON
{"screens": [{"name": "bench", "x": 0, "y": 0, "width": ${screen%x*}, "height": ${screen#*x},
              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]}
JSON
unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_DIRS QT_SCALE_FACTOR
export HOME=$work/home XDG_RUNTIME_DIR=$run QT_QPA_PLATFORM="offscreen:configfile=$work/screen.json"
cd "$work"
# The launch time as bash takes it, without starting a program for it (bash 5).
launch() { TARVO_PROBE_T0=${EPOCHREALTIME/[.,]/}000 "$@" 2>/dev/null; }
probe() { launch "$build/bench/probe_startup_$1" "${@:2}"; }
# The first start makes the data folder and saves the form there; the second writes what its
# frame shows, which the floor paints; one more of each warms the caches.
TARVO_PROBE_SAVE=1 probe tarvo >/dev/null
TARVO_PROBE_DESCRIBE=$work/frame.json probe tarvo >/dev/null
probe floor "$work/frame.json" >/dev/null
probe bare >/dev/null
[ -z "$before" ] || launch "$before" >/dev/null
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg); CPUs allowed: $(nproc); screen $screen;" \
  "$(grep -c '"text"' "$work/frame.json") texts in the first frame"
t=() f=() b=() e=() tc=() fc=() bc=() ec=()
# Each run is waited for to its end (its output closed), so that the next one never starts
# beside a program still exiting, nor finds the lock still held.
for _ in $(seq "$runs"); do
  read -r w c <<<"$(probe tarvo)"; t+=("$w"); tc+=("$c")
  read -r w c <<<"$(probe floor "$work/frame.json")"; f+=("$w"); fc+=("$c")
  read -r w c <<<"$(probe bare)"; b+=("$w"); bc+=("$c")
  if [ -n "$before" ]; then read -r w c <<<"$(launch "$before")"; e+=("$w"); ec+=("$c"); fi
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
source "$here/median.sh"
mt=$(median "${t[@]}") mf=$(median "${f[@]}") mb=$(median "${b[@]}")
ct=$(median "${tc[@]}") cf=$(median "${fc[@]}") cb=$(median "${bc[@]}")
echo "start-up to the first frame, median of $runs, wall (processor) ms:" \
  "tarvo $mt ($ct), same-texts floor $mf ($cf), bare QTextEdit window $mb ($cb)"
awk -v a="$mt" -v f="$mf" -v ca="$ct" -v cf="$cf" -v b="$mb" \
  'BEGIN {printf "ratio tarvo / floor: %.3f wall (goal <= 1.2), %.3f processor; floor / bare: %.2f wall\n", a / f, ca / cf, f / b}'
if [ -n "$before" ]; then
  me=$(median "${e[@]}") ce=$(median "${ec[@]}")
  awk -v e="$me" -v ce="$ce" -v f="$mf" -v cf="$cf" \
    'BEGIN {printf "earlier build: %s (%s) ms, ratio to the floor %.3f wall, %.3f processor\n", e, ce, e / f, ce / cf}'
fi
