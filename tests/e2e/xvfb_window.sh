#!/usr/bin/env bash
# The real window under Xvfb: varlo on the virtual mouse; xdotool opens the polling-rate section
# by its header and clicks the 1000 Hz quarter of the dial at their design coordinates; the report
# reaches the wire (the trace); a second start only signals the first; once the window's close
# button ended the program, the profile file holds the new rate.
set -euo pipefail
varlo="$1"
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "xvfb-run or xdotool missing"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VARLO="$varlo" WORK="$work"
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
  # Xvfb now and then refuses a client while it starts: such a start is tried again.
  wid=""
  for attempt in 1 2 3; do
    XDG_RUNTIME_DIR="$WORK" QT_QPA_PLATFORM=xcb "$VARLO" --simulate --trace --data-dir "$WORK/data" \
      2>"$WORK/trace" &
    pid=$!
    for _ in $(seq 100); do
      wid=$(xdotool search --onlyvisible --name "^Varlo\$" 2>/dev/null | head -1 || true)
      [ -n "$wid" ] && break
      kill -0 $pid 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$wid" ] && break
    kill $pid 2>/dev/null || true
  done
  [ -n "$wid" ] || { echo "the window did not appear"; kill $pid; exit 1; }
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  click() { xdotool mousemove --sync $((X + $1)) $((Y + $2)); sleep 0.15; xdotool click 1; sleep 0.3; }
  click 900 495    # the Polling rate header (below DPI and Lighting)
  click 1013 384   # the 1000 Hz quarter of the dial, in the section now at 328
  # The progress dialog that follows is modal: wait until it has come and gone.
  progress_shown() {
    for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w" | sed "s/^/P_/")"
      [ "$P_WIDTH" = 429 ] && [ "$P_HEIGHT" = 140 ] && return 0
    done
    return 1
  }
  for _ in $(seq 40); do progress_shown && break; sleep 0.05; done
  for _ in $(seq 100); do progress_shown || break; sleep 0.05; done
  sleep 0.2
  # A second start asks the first to show its window and ends at once.
  start=$(date +%s%N)
  XDG_RUNTIME_DIR="$WORK" QT_QPA_PLATFORM=xcb timeout 5 "$VARLO" --data-dir "$WORK/data" || { echo "second start failed"; exit 1; }
  elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$elapsed" -lt 2000 ] || { echo "the second start took ${elapsed} ms"; exit 1; }
  kill -0 $pid || { echo "the first instance ended"; exit 1; }
  click 1099 19    # close: without a notification area it saves and ends the program
  for _ in $(seq 150); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "varlo did not end"; kill $pid; exit 1; fi
'
grep -q " > 0c 01 07 00 .. 01 01 01" "$work/trace" || { echo "no report rate report:"; cat "$work/trace"; exit 1; }
profile=$(iconv -f UTF-16LE -t UTF-8 "$work/data/config/default0.psf")
grep -q "PollingRateName=1000HZ" <<<"$profile" || { echo "the profile file was not saved"; exit 1; }
grep -q "PollingRateValue=030000" <<<"$profile"
echo "the header and the dial answered; the report went out and the file holds 1000 Hz"
