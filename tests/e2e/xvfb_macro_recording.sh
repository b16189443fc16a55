#!/usr/bin/env bash
# Recording a macro in the real window under Xvfb: the macro manager opened by its button, a new
# macro named by typing, recording started, keys typed with xdotool (real X key events through
# the key-position mapping), recording stopped, the manager closed; the library file holds the
# keys with their delays. Then the macro is given to button 3 through the macro selection
# dialog, and its chunks go out on the virtual mouse.
set -euo pipefail
varlo="$1"
if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "xvfb-run or xdotool missing"
  exit 77
fi
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export VARLO="$varlo" WORK="$work"
xvfb-run -a -s "-screen 0 1600x900x24" bash -c '
  set -u
  pid=""
  fail() { echo "$1"; [ -n "${SHOT:-}" ] && "$SHOT" "$SHOT_OUT"; [ -n "$pid" ] && kill $pid 2>/dev/null; exit 1; }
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
  [ -n "$wid" ] || fail "the window did not appear"
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  MX=$X; MY=$Y
  at() { xdotool mousemove --sync $(($1)) $(($2)); sleep 0.25; }
  click() { at $((MX + $1)) $((MY + $2)); xdotool click 1; sleep 0.4; }
  dialog() {
    for _ in $(seq 50); do
      for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w" | sed "s/^/G_/")"
        if [ "$G_WIDTH" = "$1" ] && [ "$G_HEIGHT" = "$2" ]; then DX=$G_X; DY=$G_Y; return 0; fi
      done
      sleep 0.1
    done
    fail "no $1 x $2 window appeared"
  }
  inside() { at $((DX + $1)) $((DY + $2)); xdotool click 1; sleep 0.4; }

  click 151 367                  # Macro manager
  dialog 528 365; MGX=$DX; MGY=$DY
  inside 58 342                  # New
  dialog 319 102
  xdotool type --delay 30 "Typed"; xdotool key Return; sleep 0.4
  DX=$MGX; DY=$MGY
  inside 384 65                  # Record
  xdotool key --delay 120 a b
  sleep 0.3
  inside 384 65                  # Stop
  inside 512 13                  # close: the library is written
  sleep 0.5

  # Button 3: main-menu entry 9 (macro), the first row of the selection dialog, OK.
  click 163 160
  at $((MX + 324)) $((MY + 167 + 22 * 8)); xdotool click 1; sleep 0.5
  dialog 528 365
  inside 80 65
  inside 470 342
  sleep 2

  click 1099 19
  for _ in $(seq 150); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then fail "varlo did not end"; fi
'
library=$(iconv -f UTF-16LE -t UTF-8 "$work/data/config/MacroLibraryFile.mlf")
grep -q "MacroItemName=Typed" <<<"$library" || { echo "no macro named Typed"; exit 1; }
grep -q "MacroActionNum=7" <<<"$library" || { echo "not seven steps (a, delay, a up, delay, b ...):"; grep -n "Action" <<<"$library"; exit 1; }
steps=$(grep "AllAction=" <<<"$library" | head -1 | sed "s/.*AllAction=//" | cut -c1-56)
# a down, a delay, a up, a delay, b down, a delay, b up (delays vary: only their kind is checked)
[[ "$steps" =~ ^41000000 ]] && [[ "$steps" =~ ^41000000(03......)41800000(03......)42000000(03......)42800000$ ]] ||
  { echo "unexpected steps: $steps"; exit 1; }
grep -q " > 0c 01 0e " "$work/trace" || { echo "no macro chunk reached the mouse"; exit 1; }
echo "recorded a and b with their delays; the macro went to the mouse"
