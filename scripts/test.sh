#!/usr/bin/env bash
# Installs what is missing, builds every test under AddressSanitizer and UndefinedBehaviorSanitizer
# and runs them all. Prints the wall time of each step at the end.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TARN_TEST_BUILD_DIR:-$root/build/test}"
jobs="${TARN_JOBS:-$(nproc)}"

now() { date +%s; }

"$root/scripts/install-deps.sh"

# ccache keeps its cache outside the clone.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Clones side by side share cached objects.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"

# clang compiles the sanitizer build in about half of GCC's time; TARN_TEST_CC/TARN_TEST_CXX choose
# another compiler. The libraries compile at -O1, the tests at -O0; line tables only.
cc="${TARN_TEST_CC:-clang-14}"
cxx="${TARN_TEST_CXX:-clang++-14}"

# The sanitizer build takes about 8 GiB and the compiler cache up to its size beside it. Where the
# disk is fuller, the compilers and the linker die mid-build with crash reports that do not say why.
mkdir -p "$build"
free_gib=$(df -Pk "$build" | awk 'NR == 2 { print int($4 / 1048576) }')
if [ "$free_gib" -lt 12 ]; then
  echo "warning: only $free_gib GiB free where $build is; the build needs about 8 GiB and the cache more" >&2
fi

t0=$(now)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_FLAGS_DEBUG="-O0 -g1" \
  -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DTARN_SANITIZE=ON -DTARN_BUILD_TESTS=ON -DTARN_BUILD_BENCH=OFF >/dev/null
t1=$(now)
cmake --build "$build" -j "$jobs"
t2=$(now)
# Real profile files for the importer tests (skipped offline; the tests then skip themselves).
"$root/scripts/profile-fixtures.sh" "$build/profile-fixtures" || true

# Leak suppressions match function names, so the reports must be symbolized.
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x "$symbolizer" ]; then export ASAN_SYMBOLIZER_PATH="$symbolizer"; fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# The whole-program tests ask for slots of a "memory" resource (1 GiB each): as many as the machine
# has free now, less 2 GiB for everything else, and never fewer than one test needs.
available_gib=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
memory_slots=$((available_gib - 2))
if [ "$memory_slots" -lt 2 ]; then memory_slots=2; fi
printf '{"version": {"major": 1, "minor": 0}, "local": [{"memory": [{"id": "0", "slots": %d}]}]}\n' \
  "$memory_slots" >"$build/test-resources.json"
status=0
(cd "$build" && ctest --output-on-failure --timeout 600 -j "$jobs" --resource-spec-file "$build/test-resources.json") ||
  status=$?
t3=$(now)

echo "Timing: configure $((t1 - t0)) s, build $((t2 - t1)) s, test $((t3 - t2)) s, total $((t3 - t0)) s"
exit $status
