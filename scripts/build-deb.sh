#!/usr/bin/env bash
# Builds the Debian package in build-deb/: built with exactly the flags Debian gives (dpkg-buildflags, hardening on),
# without tests and benchmarks, packed by CPack. Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v dpkg-buildflags >/dev/null || { echo "dpkg-buildflags missing (dpkg-dev)" >&2; exit 1; }
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
cmake -S . -B build-deb "${generator[@]}" -DCMAKE_BUILD_TYPE=None -DVARLO_TESTS=OFF \
  -DVARLO_BENCH=OFF -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build build-deb
rm -f build-deb/varlo_*.deb
(cd build-deb && cpack -G DEB >/dev/null)
ls "$PWD"/build-deb/varlo_*.deb
