#!/usr/bin/env bash
# A real window under Xvfb: xdotool moves onto a button and clicks; the dialog must see codes 1
# and 2 and repaint the button with its hover image.
set -euo pipefail
. "$(dirname "$0")/../support/sealed.sh"
sealed "$@"
probe="$1"
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "xvfb-run or xdotool missing"
  exit 77
fi
PING=$(dirname "$probe")/window_ping
[ -x "$PING" ] || { echo "window_ping missing"; exit 77; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
export PROBE="$probe" OUT="$out" PING
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  # Xvfb now and then refuses a client while it starts: a start that ends so is tried again.
  wid=""
  for attempt in 1 2 3; do
    QT_QPA_PLATFORM=xcb "$PROBE" >"$OUT" 2>/dev/null &
    pid=$!
    until=$((SECONDS + 40))
    while [ "$SECONDS" -lt "$until" ] && kill -0 $pid 2>/dev/null; do
      wid=$(xdotool search --name "Varlo probe" 2>/dev/null | head -1 || true)
      [ -n "$wid" ] && break
      sleep 0.1
    done
    [ -n "$wid" ] && break
    kill $pid 2>/dev/null || true
  done
  [ -n "$wid" ] || { echo "the probe window did not appear"; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  # Each move handled (the probe answers a ping after it) before the next.
  xdotool mousemove --sync $((X + 20)) $((Y + 20))
  "$PING" "$wid"
  xdotool mousemove --sync $((X + 100)) $((Y + 65))
  "$PING" "$wid"
  xdotool click 1
  wait $pid
'
cat "$out"
grep -q "button 10 pressed" "$out"
grep -q "button 10 clicked" "$out"
grep -q "painted hover" "$out"
