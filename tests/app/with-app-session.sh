#!/bin/sh
# Runs an application test in a session of its own: a private X server with Mesa's software OpenGL
# (tests/render/with-software-gl.sh), the private test keyring with a fresh home and XDG folders
# (tests/keyring/with-test-keyring.sh), a fresh temporary folder (where the program keeps its logs
# and reports) and, first on the search path, a stand-in of the desktop's dialog tool that records
# every call's arguments below "$TMPDIR/dialog-calls/" instead of showing a dialog.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tests=$(cd "$here/.." && pwd)
session=$(mktemp -d)
cleanup() { rm -rf "$session"; }
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
export TMPDIR="$session"
export PATH="$here/standin:$PATH"
# The program's sanitizer reports that lie wholly inside the system's graphics, font and Qt libraries.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan-suppressions.txt"
status=0
"$tests/render/with-software-gl.sh" "$tests/keyring/with-test-keyring.sh" "$@" || status=$?
exit $status
