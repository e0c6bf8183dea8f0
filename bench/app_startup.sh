#!/usr/bin/env bash
# Start time of the program: runs the Release build of MarlowPro five times under a virtual display
# with a fresh data folder (the settings archive rebuilt from the factory backup) and five times with
# a kept one, and reports the median time from the process start to the first drawn frame, with the
# settings and QML shares, and the resident memory at that moment. The program logs the times when its
# window is first shown; the run is then ended. Then five more starts with a kept data folder and a
# model on the command line give the median time to the first frame that shows the model (on the
# tray of the prepare page, where the program starts), which the program logs as well.
#   bench/app_startup.sh [path to MarlowPro] [model]
#   (defaults: build/release/src/app/MarlowPro and ../shared/models/3DBenchy.3mf)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
app="${1:-$root/build/release/src/app/MarlowPro}"
model="${2:-$root/../shared/models/3DBenchy.3mf}"
runs=5
[ -x "$app" ] || { echo "No program at $app: build it with scripts/run.sh first." >&2; exit 1; }

work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One virtual display for all runs.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
read -r display <"$work/display"
export DISPLAY=":$display"

# One run: prints "<total ms> <settings ms> <qml ms> <rss kB>".
run_once() {
  local home=$1 log="$work/run.log"
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" TMPDIR="$work/tmp" \
    "$app" "${@:2}" >"$log" 2>&1 &
  local pid=$! line="" waited=0
  while [ -z "$line" ] && [ $waited -lt 1200 ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.05
    waited=$((waited + 1))
    line=$(grep -m1 "Window shown" "$log" || true)
  done
  local rss
  rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$line" ] || { echo "the window did not come up; log: $log" >&2; cat "$log" >&2; exit 1; }
  echo "$line" | sed -E 's/.*Window shown ([0-9]+) ms after the start \(settings ([0-9]+) ms, QML ([0-9]+) ms\).*/\1 \2 \3/' | tr -d '\n'
  echo " $rss"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

mkdir -p "$work/tmp"
report() {
  local name=$1 file=$2
  printf '%-6s first frame %5s ms (settings %5s ms, QML %5s ms), resident memory %6s kB\n' "$name" \
    "$(cut -d' ' -f1 "$file" | median)" "$(cut -d' ' -f2 "$file" | median)" \
    "$(cut -d' ' -f3 "$file" | median)" "$(cut -d' ' -f4 "$file" | median)"
}

: >"$work/fresh"
for _ in $(seq $runs); do
  rm -rf "$work/home-fresh"; mkdir -p "$work/home-fresh"
  run_once "$work/home-fresh" >>"$work/fresh"
done
mkdir -p "$work/home-kept"
run_once "$work/home-kept" >/dev/null
: >"$work/kept"
for _ in $(seq $runs); do
  run_once "$work/home-kept" >>"$work/kept"
done
# One run with the model, on two cores: prints the milliseconds from the start to the first frame
# showing it.
pin=()
if command -v taskset >/dev/null && [ "$(nproc)" -ge 2 ]; then pin=(taskset -c 0,1); fi
run_with_model() {
  local home=$1 log="$work/model.log"
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" TMPDIR="$work/tmp" \
    "${pin[@]}" "$app" "$model" >"$log" 2>&1 &
  local pid=$! line="" waited=0
  while [ -z "$line" ] && [ $waited -lt 2400 ] && kill -0 "$pid" 2>/dev/null; do
    sleep 0.05
    waited=$((waited + 1))
    line=$(grep -m1 "First frame with the imported models" "$log" || true)
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$line" ] || { echo "the model was not shown; log: $log" >&2; cat "$log" >&2; exit 1; }
  echo "$line" | sed -E 's/.*First frame with the imported models ([0-9]+) ms after the start.*/\1/'
}
: >"$work/model"
for _ in $(seq $runs); do
  run_with_model "$work/home-kept" >>"$work/model"
done

echo "Median of $runs starts of $app on $(nproc) cores:"
report fresh "$work/fresh"
report kept "$work/kept"
printf '%-6s first frame showing %s %5s ms (%s)\n' model "$(basename "$model")" "$(median <"$work/model")" "${pin[*]:-all cores}"
