#!/usr/bin/env bash
# The window maps with its first frame: read the moment it becomes viewable, it already shows the
# window (many colours, nearly every pixel as it is a second later: only the battery gauge may
# have moved), not an empty or black rectangle waiting for the first paint.
set -euo pipefail
. "$(dirname "$0")/lib_window.sh"
export FIRST_IMAGE="$2"
window_check first-frame "$1" '
  QT_QPA_PLATFORM=xcb "$VARLO" --simulate --data-dir "$WORK/data" &
  pid=$!
  read -r _ colours _ same < <("$FIRST_IMAGE" $pid 1000) || fail "no first image"
  echo "at the map: $colours colours, $same% of the pixels as a second later"
  [ "$colours" -ge 100 ] || fail "the window mapped with $colours colours"
  awk -v s="$same" "BEGIN { exit !(s >= 99) }" || fail "only $same% of the first image stayed"
  kill "$pid"
  wait "$pid" || fail "varlo did not end on SIGTERM"
'
