#!/usr/bin/env bash
# Resident memory after 5 s idle under Xvfb: varlo --simulate and the minimal Qt window.
#   bench/idle_memory.sh [BUILD]
set -euo pipefail
build="${1:-build}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export BUILD="$build" WORK="$work"
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
  rss() { awk "/VmRSS/ {print int(\$2 / 1024)}" "/proc/$1/status"; }
  XDG_RUNTIME_DIR="$WORK" "$BUILD/bin/varlo" --simulate --data-dir "$WORK/data" 2>/dev/null &
  varlo=$!
  MINIMAL_STAY=1 "$BUILD/bin/minimal_window" >/dev/null &
  minimal=$!
  sleep 5
  echo "resident memory after 5 s idle: varlo $(rss $varlo) MB, minimal Qt window $(rss $minimal) MB"
  kill $varlo $minimal
  wait
' 2>/dev/null
