#!/usr/bin/env bash
# Installs what is missing, builds the program (Release, -O2) with the benchmarks, and starts it:
# on the desktop's display, or, where there is none, on a virtual one (Xvfb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARN_RELEASE_BUILD_DIR:-$root/build/release}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DTARN_BUILD_TESTS=OFF -DTARN_BUILD_BENCH=ON >/dev/null
cmake --build "$build"

app="$build/src/app/MarlowPro"
if [ -x "$app" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the window is on a virtual display (Xvfb, 1920x1080)." >&2
    exec xvfb-run -a -s "-screen 0 1920x1080x24" "$app" "$@"
  fi
  exec "$app" "$@"
else
  echo "Built the libraries and benchmarks in $build; the application itself is not part of the build yet."
fi
