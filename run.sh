#!/usr/bin/env bash
# Installs what is missing, builds (incrementally) and starts Varlo; arguments go to varlo
# (./run.sh --simulate runs it on the virtual mouse).
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$(nproc)" >/dev/null

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display here: use build/bin/varloctl (see README), or run the window with" \
    "xvfb-run ./run.sh" >&2
  exit 1
fi
exec build/bin/varlo "$@"
