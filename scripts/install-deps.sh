#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Quiet and quick when everything is present; runs apt-get update only when something is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git zip unzip
  # the sanitizer test build compiles with clang and links with lld
  clang-14 libclang-rt-14-dev lld-14 lld
  # the sanitizers' symbolizer: leak suppressions name functions, which only a symbolized stack shows
  llvm-14
  # Qt 5 and the QML modules of the interface
  qtbase5-dev qtdeclarative5-dev qtquickcontrols2-5-dev libqt5svg5-dev libqt5xmlpatterns5-dev
  libqt5opengl5-dev qml-module-qtquick2 qml-module-qtquick-controls2 qml-module-qtquick-controls
  qml-module-qtquick-layouts qml-module-qtquick-window2 qml-module-qtquick-dialogs
  qml-module-qtgraphicaleffects qml-module-qt-labs-settings qml-module-qt-labs-platform
  qml-module-qtqml-models2 qml-module-qttest
  # libraries
  libopenmesh-dev lib3mf-dev libzip-dev zlib1g-dev nlohmann-json3-dev libspdlog-dev libfmt-dev
  libglm-dev libtinyobjloader-dev libepoxy-dev libssl-dev libabsl-dev
  # the heap allocator of the slicing programs
  libjemalloc-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev libpolyclipping-dev admesh
  # pass phrases in the system keyring (QtKeychain over libsecret); the keyring test runs its own
  # session bus and keyring daemon
  qtkeychain-qt5-dev libsecret-1-0 gnome-keyring dbus-user-session
  # the readability check of written G-code loads it with another G-code reader
  printrun-common python3
  # the network upload test makes a certificate the system does not trust
  openssl
  # headless OpenGL for the interface tests; the X server's window list for the program's tests
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0 mesa-utils x11-utils
  # the window tests' clicks and keys through the X server's test extension
  libxtst-dev
  # the free font the program's two application fonts are made from
  fonts-dejavu-core
)

installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null | awk '$2 ~ /^ii/ {print $1}' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${#missing[@]} missing packages: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
