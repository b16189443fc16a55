#!/usr/bin/env bash
# Cold start to the first painted frame under Xvfb: varlo --simulate against the smallest Qt
# Widgets window built in the same tree, runs alternated, medians of N (default 20).
#   bench/cold_start.sh [BUILD] [N]
set -euo pipefail
build="${1:-build}"
runs="${2:-20}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export BUILD="$build" RUNS="$runs" WORK="$work"
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
  measure() { # prints milliseconds from exec to the first painted frame
    local start end
    start=$(date +%s%N)
    end=$("$@" | sed -n "s/^first-frame //p")
    echo $(( (end - start) / 1000000 ))
  }
  "$BUILD/bin/varloctl" --data-dir "$WORK/data" init >/dev/null
  for i in $(seq "$RUNS"); do
    XDG_RUNTIME_DIR="$WORK" measure "$BUILD/bin/varlo" --simulate --data-dir "$WORK/data" \
      --bench-first-frame >>"$WORK/varlo"
    measure "$BUILD/bin/minimal_window" >>"$WORK/minimal"
  done
'
median() { sort -n "$1" | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
v=$(median "$work/varlo")
m=$(median "$work/minimal")
echo "cold start to the first frame, median of $runs: varlo $v ms, minimal Qt window $m ms," \
  "ratio $(awk -v v="$v" -v m="$m" 'BEGIN {printf "%.2f", v / m}')"
