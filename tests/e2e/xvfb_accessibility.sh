#!/usr/bin/env bash
# The real window as a screen reader meets it, on a private D-Bus session with its own
# accessibility bus: the tree names the controls with their roles and values, an accessible
# action reaches the mouse, and the keyboard alone walks to a button box and chooses a function.
set -euo pipefail
python=/usr/bin/python3
[ -x "$python" ] || python=python3
SEALED_BUS=1
. "$(dirname "$0")/lib_window.sh"
if [ -z "${VARLO_PRIVATE_BUS:-}" ] || [ ! -x /usr/libexec/at-spi-bus-launcher ] ||
  ! "$python" -c "import pyatspi" 2>/dev/null; then
  echo "dbus-run-session, at-spi2-core or python3-pyatspi missing"
  exit 77
fi
export PROBE="$python $(cd "$(dirname "$0")" && pwd)/atspi_probe.py"
window_check accessibility "$1" '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  bus_name org.a11y.Bus
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  start_varlo
  $PROBE tree >"$WORK/tree" || fail "the tree could not be read"
  roles() { cut -f1 "$WORK/tree" | sort | uniq -c | sort -rn; }
  echo "the accessible tree by role:"; roles
  count() { cut -f1 "$WORK/tree" | grep -cx "$1" || true; }
  [ "$(count "combo box")" -ge 9 ] || fail "the eight button boxes and the lighting box are not all combo boxes"
  [ "$(count "slider")" -ge 6 ] || fail "the six DPI bars are not sliders"
  [ "$(count "dial")" -eq 1 ] || fail "no power dial"
  grep -qP "^combo box\tButton 4\t.+" "$WORK/tree" || fail "no box named Button 4 with its function"
  grep -qP "^slider\tDPI level 1\t[0-9]+$" "$WORK/tree" || fail "the first DPI bar has no DPI"
  [ "$(cut -f2 "$WORK/tree" | grep -c "^$")" -eq 0 ] || fail "a control without a name"

  # An accessible action alone: open the polling section and choose 1000 Hz.
  $PROBE act "Polling rate" press || fail "the header took no press"
  handled
  $PROBE tree >"$WORK/tree2"
  mark
  $PROBE act "1000 Hz" press || fail "the 1000 Hz choice took no press"
  for _ in $(seq 50); do
    grep -q " > 0c 01 07 00 .. 01 01 01" "$WORK/trace" && break
    sleep 0.1
  done
  grep -q " > 0c 01 07 00 .. 01 01 01" "$WORK/trace" || fail "the report rate did not reach the mouse"
  quiet

  # The keyboard alone: Tab to button 4, Space opens its menu, Down and Enter choose.
  xdotool windowactivate --sync "$MAIN_ID" 2>/dev/null || xdotool windowfocus --sync "$MAIN_ID"
  buttons=$(grep -c " > 0c 01 04 " "$WORK/trace" || true)
  xdotool key Tab Tab Tab Tab
  handled
  [ "$($PROBE focused)" = "Button 4" ] || fail "Tab did not reach Button 4"
  xdotool key space
  dialog 162 354
  xdotool key Down Return
  for _ in $(seq 50); do
    [ "$(grep -c " > 0c 01 04 " "$WORK/trace" || true)" -gt "$buttons" ] && break
    sleep 0.1
  done
  [ "$(grep -c " > 0c 01 04 " "$WORK/trace" || true)" -gt "$buttons" ] ||
    fail "the function chosen with the keys did not reach the mouse"
  close_varlo
  kill "$launcher" 2>/dev/null || true
'
echo "the tree names every control, an accessible action and the keys reached the mouse"
