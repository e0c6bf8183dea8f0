#!/usr/bin/env bash
# Fetches the real profile files that the importer tests read: the vendor bundles (INI) and the
# definitions folder of two other slicers and the materials package, taken from their Debian
# packages. Two of the packages are large and pull in a desktop stack, so none is installed: the
# .deb files are downloaded with apt-get and only their data folders are unpacked into the
# destination (nothing of the packages is run).
#
#     scripts/profile-fixtures.sh <destination folder>
#
# Leaves <destination>/bundles (the *.ini vendor bundles) and <destination>/resources (with
# "definitions", "extruders" and "materials"). Ends with 0 and prints "skipped" when the packages
# cannot be had (offline); the tests that need the files then skip themselves.
set -uo pipefail
dest="${1:?destination folder}"
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
if [ -f "$dest/complete" ]; then
  exit 0
fi
work="$dest/download"
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 0
if ! apt-get download -qq prusa-slicer cura fdm-materials >/dev/null 2>&1; then
  apt-get update -qq >/dev/null 2>&1 || true
  if ! apt-get download -qq prusa-slicer cura fdm-materials >/dev/null 2>&1; then
    echo "profile fixtures skipped: the packages cannot be downloaded"
    exit 0
  fi
fi
for deb in *.deb; do
  dpkg-deb -x "$deb" "$work/root" || { echo "profile fixtures skipped: $deb cannot be unpacked"; exit 0; }
done
rm -rf "$dest/bundles" "$dest/resources"
mkdir -p "$dest/bundles" "$dest/resources"
bundles=$(find "$work/root" -type d -path "*/profiles" -name profiles | grep -i slicer | head -n1)
resources=$(find "$work/root" -type d -path "*/cura/resources" | head -n1)
materials=$(find "$work/root" -type d -path "*/fdm_materials" | head -n1)
if [ -z "$bundles" ] || [ -z "$resources" ]; then
  echo "profile fixtures skipped: the data folders were not found in the packages"
  exit 0
fi
cp "$bundles"/*.ini "$dest/bundles/"
cp -r "$resources/definitions" "$resources/extruders" "$dest/resources/"
mkdir -p "$dest/resources/materials"
if [ -n "$materials" ]; then cp -r "$materials"/. "$dest/resources/materials/"; fi
if [ -d "$resources/materials" ]; then cp -r "$resources/materials"/. "$dest/resources/materials/"; fi
rm -rf "$work"
touch "$dest/complete"
echo "profile fixtures in $dest"
