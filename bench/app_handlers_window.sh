#!/usr/bin/env bash
# The window's answers to a person in the running program (bench_app_handlers_window: a click during
# the model's import, hovering over the model, selecting it, every ribbon tool's panel, the resident
# memory), in the application test session (a private X server with Mesa's software OpenGL, two
# rasteriser threads), pinned to the processors of TARN_BENCH_CPUS (taskset, 0,1 unless it says
# otherwise), from a home where the program's first start was done (bench/app_window_peers.py
# --seed-home makes it). Prints the load before and after and the benchmark's counters; fails where a
# benchmark could not take one of its steps (the benchmark's last lines say which and why).
#   bench/app_handlers_window.sh [build folder] [benchmark options] (default: build/release)
# TARN_HEAPTRACK=FILE runs it under heaptrack and writes the profile there (heaptrack_print reads it);
# heaptrack sees the C library's heap only: give it a build configured with -DTARN_PROGRAM_HEAP=OFF.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${TARN_BENCH_SESSION:-}" ]; then
  export TARN_BENCH_SESSION=1
  exec "$root/tests/app/with-app-session.sh" "$0" "$@"
fi
build="$root/build/release"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  build=$1
  shift
fi
bench="$build/bench/bench_app_handlers_window"
[ -x "$bench" ] || { echo "No benchmark at $bench: build the release build with the benchmarks first." >&2; exit 1; }
cpus="${TARN_BENCH_CPUS:-0,1}"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
python3 "$root/bench/app_window_peers.py" --seed-home "$home" --build "$build" --only MarlowPro >/dev/null
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export LP_NUM_THREADS=2
echo "load before: $(cat /proc/loadavg)"
status=0
if [ -n "${TARN_HEAPTRACK:-}" ]; then
  taskset -c "$cpus" heaptrack -o "$TARN_HEAPTRACK" "$bench" --benchmark_filter=Memory "$@" || status=$?
else
  taskset -c "$cpus" "$bench" "$@" || status=$?
fi
echo "load after: $(cat /proc/loadavg)"
exit $status
