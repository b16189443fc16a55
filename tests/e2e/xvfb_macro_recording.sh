#!/usr/bin/env bash
# Recording a macro in the real window under Xvfb: the macro manager opened by its button, a new
# macro named by typing, recording started, keys typed with xdotool (real X key events through
# the key-position mapping), recording stopped, the manager closed; the library file holds the
# keys with their delays. Then the macro is given to button 3 through the macro selection
# dialog, and its chunks go out on the virtual mouse.
set -euo pipefail
. "$(dirname "$0")/lib_window.sh"
window_check macro-recording "$1" '
  start_varlo

  open_window 151 367 528 365    # Macro manager
  MGX=$DX; MGY=$DY; MGID=$DID
  inside 58 342                  # New
  dialog 319 102
  focused "$DID"
  xdotool type --delay 30 "Typed"; xdotool key Return
  gone 319 102
  DX=$MGX; DY=$MGY
  inside 384 65                  # Record
  focused "$MGID"
  xdotool key --delay 120 a b
  inside 384 65                  # Stop
  inside 512 13                  # close: the library is written
  gone 528 365

  # Button 3: main-menu entry 9 (macro), the first row of the selection dialog, OK.
  open_window 163 160 162 354
  at $((MX + 324)) $((MY + 167 + 22 * 8)); xdotool click 1; handled
  dialog 528 365
  inside 80 65
  inside 470 342
  # Its chunks on the wire.
  until=$((SECONDS + 20))
  until grep -q " > 0c 01 0e " "$WORK/trace"; do
    [ "$SECONDS" -lt "$until" ] || fail "no macro chunk reached the mouse"
    sleep 0.1
  done

  close_varlo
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
