#!/usr/bin/env bash
# The threaded tests (device link, virtual mouse, varloctl's device commands) under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARLO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build-tsan -j "$(nproc)" --target test_device varloctl test_cli
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
tests/support/sealed.sh build-tsan/bin/test_device --gtest_brief=1
tests/support/sealed.sh build-tsan/bin/test_cli --gtest_brief=1 --gtest_filter='VarloctlDevice*'
