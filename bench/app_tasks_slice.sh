#!/usr/bin/env bash
# Runs the slice benchmark's two sides, each in a process of its own, and prints the ratios against
# the targets: the slice task's time at most 1.05 times the helper's six stages, its longest GUI
# stall at most 100 ms, its peak memory at most 1.1 times the helper's.
#   bench/app_tasks_slice.sh [path to bench_app_tasks_slice] [--model=PATH]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="${1:-$root/build/release/bench/bench_app_tasks_slice}"
shift || true
[ -x "$bench" ] || { echo "No benchmark at $bench: build it with scripts/run.sh first." >&2; exit 1; }
line() {
  local which=$1
  shift
  "$bench" --side="$which" "$@" --benchmark_format=console 2>/dev/null | grep -E "^$which: "
}
task=$(line task "$@")
helper=$(line helper "$@")
echo "$task"
echo "$helper"
t_s=$(sed -E 's/^task: ([0-9.]+) s.*/\1/' <<<"$task")
h_s=$(sed -E 's/^helper: ([0-9.]+) s.*/\1/' <<<"$helper")
t_m=$(sed -E 's/.*peak ([0-9.]+) MiB.*/\1/' <<<"$task")
h_m=$(sed -E 's/.*peak ([0-9.]+) MiB.*/\1/' <<<"$helper")
stall=$(sed -E 's/.*stall ([0-9]+) ms.*/\1/' <<<"$task")
awk -v ts="$t_s" -v hs="$h_s" -v tm="$t_m" -v hm="$h_m" -v st="$stall" 'BEGIN {
  printf "time ratio %.3f (target <= 1.05), memory ratio %.3f (target <= 1.10), longest GUI stall %d ms (target <= 100)\n", ts / hs, tm / hm, st }'
