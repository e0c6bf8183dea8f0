#!/bin/sh
# Runs a command in a private D-Bus session whose keyring daemon holds one keyring, unlocked with a
# test password, in a temporary home: the keyring tests never see or change the user's keyring.
set -eu
home=$(mktemp -d)
cleanup() { rm -rf "$home"; }
trap cleanup EXIT INT TERM
export HOME="$home"
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
status=0
dbus-run-session -- sh -c '
  printf "%s" "tarn-keyring-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$@"' sh "$@" || status=$?
exit $status
