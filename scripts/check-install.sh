#!/usr/bin/env bash
# What an installed Varlo must be, checked on a build folder: it installs into any prefix and runs
# from there alone; the launcher and the AppStream metadata validate; the Debian package has no
# lintian error; and the default generator (Makefiles) builds the artwork before the resource
# compiler reads it.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "-- install into a scratch prefix"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
# The installed programs find their files under the prefix; the source and build folders are
# out of reach (moved away under another name for the run).
mv "$build" "$build.away"
restore() { mv "$build.away" "$build"; }
trap 'restore; rm -rf "$scratch"' EXIT
( cd / && "$scratch/prefix/bin/varloctl" --data-dir "$scratch/data" --simulate status )
( cd / && "$scratch/prefix/bin/varloctl" --data-dir "$scratch/data" init >/dev/null )
[ -s "$scratch/data/config/Lan_EN.txt" ] ||
  { echo "the installed varloctl did not find its language files"; exit 1; }
( cd / && "$scratch/prefix/bin/varlo" --version )
restore
trap 'rm -rf "$scratch"' EXIT

echo "-- desktop entry and AppStream metadata"
desktop-file-validate "$scratch/prefix/share/applications/varlo.desktop"
appstreamcli validate --no-net "$scratch/prefix/share/metainfo/io.github.varlo.Varlo.metainfo.xml"

echo "-- Debian package"
rm -f "$build"/varlo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/varlo_*.deb)
dpkg-deb -f "$deb" Package Version Depends
# Errors fail; the warnings are expected (see the README: UTF-16 language files, a first upload).
lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1 | grep -v "root privileges" || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || { echo "lintian found errors"; exit 1; }

echo "-- the default generator builds the embedded artwork in order"
cmake -S . -B "$scratch/make" -DVARLO_TESTS=OFF -DVARLO_BENCH=OFF >/dev/null
embedded=$(cmake --build "$scratch/make" --target help | grep -oE "varlo_toolkit_resources_[0-9]+" | sort -u | head -1 || true)
cmake --build "$scratch/make" --target "${embedded:-varlo_toolkit}" -j "$(nproc)" >/dev/null
echo "installed, validated, packaged"
