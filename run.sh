#!/usr/bin/env bash
# Installs what is missing, builds (incrementally) and starts Varlo.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
if [[ ! -f build/build.ninja ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j "$(nproc)" >/dev/null

# Until the window lands, the start-up load runs through varloctl.
exec build/bin/varloctl init "$@"
