#!/usr/bin/env bash
# The drawing benchmark on Mesa's software OpenGL, as the tests draw: a private X server, two cores
# (taskset) and two rasteriser threads.
#   bench/render_drawing.sh [path to bench_render_drawing] [benchmark options...]
#   (default: build/release/bench/bench_render_drawing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bench="${1:-$root/build/release/bench/bench_render_drawing}"
shift || true
[ -x "$bench" ] || { echo "No benchmark at $bench: build the release build with the benchmarks first." >&2; exit 1; }
export LP_NUM_THREADS=2
exec taskset -c 0,1 "$root/tests/render/with-software-gl.sh" "$bench" "$@"
