#!/usr/bin/env bash
# Runs the slice benchmark's two sides, each in a process of its own, alternately (runs times each,
# 5 unless TARN_BENCH_RUNS says otherwise: on a shared machine single runs scatter widely), prints
# every run, the median of the runs' own time ratios (the two sides of a run follow each other, so
# a change in the machine's load touches both alike) and the ratios of the medians against the
# targets: the slice task's time at most 1.05 times the helper's (slice input, configuration and six
# stages), its longest GUI stall at most 100 ms, its peak memory at most 1.1 times the helper's.
# It also prints the medians of each side's slice peak above its resident size before the slice
# (what the slice adds to a process that holds the model), to set beside the peer engine's peak
# for the same model (bench/slicer_endtoend_peers.py).
# The targets hold on two cores: both sides run pinned to the processors of TARN_BENCH_CPUS
# (taskset, 0,1 unless it says otherwise), each in the application test session (a private X server
# and keyring) that the script starts for itself.
#   bench/app_tasks_slice.sh [path to bench_app_tasks_slice] [--model=PATH] [--gcode=PATH]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${TARN_BENCH_SESSION:-}" ]; then
  export TARN_BENCH_SESSION=1
  exec "$root/tests/app/with-app-session.sh" "$0" "$@"
fi
cpus="${TARN_BENCH_CPUS:-0,1}"
bench="$root/build/release/bench/bench_app_tasks_slice"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  bench=$1
  shift
fi
[ -x "$bench" ] || { echo "No benchmark at $bench: build it with scripts/run.sh first." >&2; exit 1; }
runs="${TARN_BENCH_RUNS:-5}"
line() {
  local which=$1
  shift
  taskset -c "$cpus" "$bench" --side="$which" "$@" --benchmark_format=console 2>/dev/null | grep -E "^$which: "
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
t_s=() h_s=() t_m=() h_m=() t_a=() h_a=() stalls=()
echo "Both sides pinned to processors $cpus; load before: $(uptime | sed 's/.*load average: //')"
pairs=()
for ((i = 1; i <= runs; i++)); do
  # Each run is a pair, in turn task first and helper first, so that neither side always starts on
  # a machine the other has just warmed or loaded.
  if ((i % 2)); then
    task=$(line task "$@")
    helper=$(line helper "$@")
  else
    helper=$(line helper "$@")
    task=$(line task "$@")
  fi
  echo "$task"
  echo "$helper"
  t_s+=("$(sed -E 's/^task: ([0-9.]+) s.*/\1/' <<<"$task")")
  h_s+=("$(sed -E 's/^helper: ([0-9.]+) s.*/\1/' <<<"$helper")")
  t_m+=("$(sed -E 's/.* layers, peak ([0-9.]+) MiB.*/\1/' <<<"$task")")
  h_m+=("$(sed -E 's/.* layers, peak ([0-9.]+) MiB.*/\1/' <<<"$helper")")
  t_a+=("$(sed -E 's/.*slice peak above it ([0-9.-]+) MiB.*/\1/' <<<"$task")")
  h_a+=("$(sed -E 's/.*slice peak above it ([0-9.-]+) MiB.*/\1/' <<<"$helper")")
  stalls+=("$(sed -E 's/.*stall ([0-9]+) ms.*/\1/' <<<"$task")")
  pairs+=("$(awk -v t="${t_s[-1]}" -v h="${h_s[-1]}" 'BEGIN { printf "%.4f", t / h }')")
done
ts=$(printf '%s\n' "${t_s[@]}" | median)
hs=$(printf '%s\n' "${h_s[@]}" | median)
tm=$(printf '%s\n' "${t_m[@]}" | median)
hm=$(printf '%s\n' "${h_m[@]}" | median)
ta=$(printf '%s\n' "${t_a[@]}" | median)
ha=$(printf '%s\n' "${h_a[@]}" | median)
st=$(printf '%s\n' "${stalls[@]}" | median)
pr=$(printf '%s\n' "${pairs[@]}" | median)
echo "load after: $(uptime | sed 's/.*load average: //')"
awk -v ts="$ts" -v hs="$hs" -v tm="$tm" -v hm="$hm" -v ta="$ta" -v ha="$ha" -v st="$st" -v pr="$pr" -v n="$runs" 'BEGIN {
  printf "medians of %d runs: task %.3f s, helper %.3f s, task %.1f MiB, helper %.1f MiB\n", n, ts, hs, tm, hm
  printf "medians of the slice peak above the resident size before it: task %.1f MiB, helper %.1f MiB\n", ta, ha
  printf "median of the time ratios of the runs (each pair run back to back): %.3f\n", pr
  printf "time ratio %.3f (target <= 1.05), memory ratio %.3f (target <= 1.10), longest GUI stall %d ms (target <= 100)\n", ts / hs, tm / hm, st }'
