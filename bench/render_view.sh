#!/usr/bin/env bash
# The 3D view's benchmark beside the render engine's own frame, on Mesa's software OpenGL as the
# tests draw: a private X server, two cores (taskset) and two rasteriser threads. Runs the engine's
# frames of the same scenes (bench_render_drawing, Engine/...) and the view's (bench_render_view),
# one after the other, and prints each scene's two frame times and their ratio.
#   bench/render_view.sh [build folder] (default: build/release)
#   TARN_BENCH_FRAMES=n: n view frames per scene instead of 300.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build/release}"
engine="$build/bench/bench_render_drawing"
view="$build/bench/bench_render_view"
for program in "$engine" "$view"; do
  [ -x "$program" ] || { echo "No benchmark at $program: build the release build with the benchmarks first." >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LP_NUM_THREADS=2
run() {
  taskset -c 0,1 "$root/tests/render/with-software-gl.sh" "$@"
}
echo "load before: $(uptime)"
run "$engine" --benchmark_filter='^Engine/(Benchy|TwentyCopies|TwentyCopiesMoving)/' \
  --benchmark_out="$work/engine.json" --benchmark_out_format=json
run "$view" --benchmark_out="$work/view.json" --benchmark_out_format=json
echo "load after: $(uptime)"
python3 - "$work/engine.json" "$work/view.json" <<'PY'
import json, sys
def scenes(path, prefix):
    runs = json.load(open(path))["benchmarks"]
    return {b["name"].split("/")[1]: b for b in runs if b["name"].startswith(prefix + "/")}
engine = scenes(sys.argv[1], "Engine")
view = scenes(sys.argv[2], "View")
print("| scene | engine ms | view ms (mean) | view ms (median) | ratio | target | process CPU ms engine / view (ratio) | GUI work ms | primitives engine / view |")
print("|---|---|---|---|---|---|---|---|---|")
for scene in ("Benchy", "TwentyCopies", "TwentyCopiesMoving"):
    if scene not in engine or scene not in view:
        continue
    e, v = engine[scene], view[scene]
    ratio = v["real_time"] / e["real_time"]
    print(f"| {scene} | {e['real_time']:.0f} | {v['real_time']:.0f} | {v['medianFrameMs']:.0f} | {ratio:.2f} | "
          f"{'met' if ratio <= 1.25 else 'missed'} (<= 1.25) | "
          f"{e['processCpuMs']:.0f} / {v['processCpuMs']:.0f} ({v['processCpuMs'] / e['processCpuMs']:.2f}) | "
          f"{v['guiWorkMs']:.2f} | {e['primitives']:.0f} / {v['primitives']:.0f} |")
PY
