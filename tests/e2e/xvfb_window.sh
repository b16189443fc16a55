#!/usr/bin/env bash
# The real window under Xvfb: varlo on the virtual mouse; xdotool opens the polling-rate section
# by its header and clicks the 1000 Hz quarter of the dial at their design coordinates; the report
# reaches the wire (the trace); a second start only signals the first; once the window's close
# button ended the program, the profile file holds the new rate.
set -euo pipefail
. "$(dirname "$0")/lib_window.sh"
window_check window "$1" '
  start_varlo
  click 900 495    # the Polling rate header (below DPI and Lighting)
  click 1013 384   # the 1000 Hz quarter of the dial, in the section now at 328
  quiet
  # A second start asks the first to show its window and ends at once.
  start=$(date +%s%N)
  QT_QPA_PLATFORM=xcb timeout 5 "$VARLO" --data-dir "$WORK/data" ||
    fail "second start failed"
  elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
  [ "$elapsed" -lt 2000 ] || fail "the second start took ${elapsed} ms"
  kill -0 $pid || fail "the first instance ended"
  close_varlo
'
grep -q " > 0c 01 07 00 .. 01 01 01" "$work/trace" || { echo "no report rate report:"; cat "$work/trace"; exit 1; }
profile=$(iconv -f UTF-16LE -t UTF-8 "$work/data/config/default0.psf")
grep -q "PollingRateName=1000HZ" <<<"$profile" || { echo "the profile file was not saved"; exit 1; }
grep -q "PollingRateValue=030000" <<<"$profile"
echo "the header and the dial answered; the report went out and the file holds 1000 Hz"
