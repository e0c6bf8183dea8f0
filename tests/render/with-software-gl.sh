#!/bin/sh
# Runs a command that needs OpenGL or a window in a private X server on Mesa's software rasteriser,
# so that a machine without a GPU, and one with, render the same pixels.
#
# The X server is a private Xvfb of 1280 x 1024 x 24; it picks a free display itself (-displayfd),
# so that tests running in parallel never share or fight over one, and it is stopped when the
# command ends. It does not reset when its last client leaves (-noreset): a test that starts the
# program again at once would otherwise meet a server in the middle of its reset. Qt draws through xcb here even where the test command exports "offscreen" for the
# Qt Core tests.
#
# TARN_TEST_GL_VERSION=3.3 runs the command on a 3.3 core context without the optional extensions
# the render device can do without, so that it takes its oldest paths. Mesa then warns that some of
# them "cannot be disabled"; it still leaves them out of the extension list, which is what the
# device reads.
#
# Mesa's shader cache is a private one of this run, so every run sees the shader compiler's
# messages as a new machine does.
#
# TARN_TEST_GL_VERSION=4.3 runs it on a 4.3 core context without direct state access and the texture
# sub-image read, where image read-backs go through a temporary copy of the region.
set -eu

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mkfifo "$work/display"
Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display=
read -r display <"$work/display" || true
if [ -z "$display" ]; then
  echo "with-software-gl.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

here=$(cd "$(dirname "$0")" && pwd)
# intercept_tls_get_addr=0: the sanitizer runtime of clang 14 takes a dynamic TLS block of the
# driver for one with a glibc 2.19 header whenever its address happens to lie at that header's size
# past a page boundary, and LeakSanitizer's tracer then dies scanning a bogus range ("Tracer caught
# signal 11", google/sanitizers #1322); the driver's dynamic TLS holds none of our allocations.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}suppressions=$here/asan-suppressions.txt:intercept_tls_get_addr=0"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export DISPLAY=":$display"
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe
export QT_QPA_PLATFORM=xcb
# A shader cache of this run's own: a shader found in the user's cache compiles without its compiler
# messages, so the clean-log checks would pass or fail by what ran on the machine before.
export MESA_SHADER_CACHE_DIR="$work/shader-cache"

if [ "${TARN_TEST_GL_VERSION:-}" = "3.3" ]; then
  export MESA_GL_VERSION_OVERRIDE=3.3
  hidden="GL_ARB_direct_state_access GL_ARB_buffer_storage GL_ARB_separate_shader_objects"
  hidden="$hidden GL_ARB_vertex_attrib_binding GL_ARB_multi_bind GL_ARB_copy_image"
  hidden="$hidden GL_ARB_get_texture_sub_image GL_ARB_clear_texture GL_ARB_base_instance GL_KHR_debug"
  # Image storage and framebuffers without attachments have older routes as well. (Texture storage
  # shares Mesa's switch with KHR_debug and goes with it; multisample texture storage would take
  # multisample textures along, which 3.3 has.)
  hidden="$hidden GL_ARB_texture_storage GL_ARB_framebuffer_no_attachments"
  override=
  for extension in $hidden; do
    override="$override -$extension"
  done
  export MESA_EXTENSION_OVERRIDE="${override# }"
elif [ "${TARN_TEST_GL_VERSION:-}" = "4.3" ]; then
  export MESA_GL_VERSION_OVERRIDE=4.3
  export MESA_EXTENSION_OVERRIDE="-GL_ARB_direct_state_access -GL_ARB_get_texture_sub_image"
fi

status=0
"$@" || status=$?
if [ "$status" -ne 0 ] && [ -s "$work/xvfb.log" ]; then
  echo "with-software-gl.sh: the command ended with status $status; the X server's log:" >&2
  cat "$work/xvfb.log" >&2
fi
exit $status
