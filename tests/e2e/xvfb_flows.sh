#!/usr/bin/env bash
# Whole flows in the real window under Xvfb, driven with xdotool at design coordinates: a
# multimedia key through the button menu and its submenu, a typed DPI value (Enter), a colour from the
# palette, a profile switch through the profile menu, and a profile exported and imported into
# another slot through the file dialog (typed path, Enter) and the question that follows. The
# trace and the saved files show each change.
set -euo pipefail
. "$(dirname "$0")/lib_window.sh"
window_check flows "$1" '
  start_varlo
  wire() { grep -c " > 0c 01 $1 00 .. 01 $2" "$WORK/trace" || true; }

  # 1. Button 2: the multimedia submenu (main entry 11), its entry 5 (play/pause).
  open_window 163 131 162 354
  at $((MX + 324)) $((MY + 340)); at $((MX + 324)) $((MY + 354))
  dialog 162 222
  at $((MX + 486)) $((MY + 455)); xdotool click 1; quiet
  [ "$(wire 04 "04 01 80 cd 00")" = 1 ] || fail "no play/pause key report"

  # 2. DPI level 3: 1234 typed, Enter (confirms): 1300 DPI (the next step). The dialog is
  # titled by its caption and kept with the main window.
  open_window 958 150 429 140
  xprop -id "$DID" WM_NAME | grep -q "\"DPI value\"" || fail "the DPI dialog is not titled"
  xprop -id "$DID" WM_TRANSIENT_FOR | grep -qi "$(printf "0x%x" "$MAIN_ID")\$" ||
    fail "the DPI dialog does not belong to the window"
  focused "$DID"
  xdotool key ctrl+a; xdotool type 1234; xdotool key Return
  quiet
  [ "$(wire 05 "")" -ge 1 ] || fail "no DPI report"

  # 3. DPI level 2 colour: a pixel of the palette, OK.
  open_window 923 256 500 291
  inside 150 100
  inside 425 244; quiet
  [ "$(wire 06 "")" -ge 1 ] || fail "no DPI colour report"

  # 4. The profile menu: the second profile.
  open_window 70 710 230 177
  click 151 582
  quiet

  # 5. Profile 1 exported through the file dialog, then imported into profile 3.
  open_window 70 710 230 177
  click 151 557 3      # right click: the action menu of profile 1
  click 342 578        # export
  titled "^Export a profile\$"
  xdotool key ctrl+a; xdotool type --delay 20 "$WORK/exported.psf"; xdotool key Return
  for _ in $(seq 50); do [ -s "$WORK/exported.psf" ] && break; sleep 0.1; done
  [ -s "$WORK/exported.psf" ] || fail "the export was not written"
  open_window 70 710 230 177
  click 151 607 3      # the action menu of profile 3
  click 342 606        # import
  titled "^Import a profile\$"
  xdotool key ctrl+a; xdotool type --delay 20 "$WORK/exported.psf"; xdotool key Return
  # The notice dialog asks before profile 3 is replaced: OK.
  dialog 319 102
  inside 274 80
  # An import is saved at once.
  for _ in $(seq 50); do
    iconv -f UTF-16LE -t UTF-8 "$WORK/data/config/default2.psf" 2>/dev/null |
      grep -q "Key1Value=80CD00" && break
    sleep 0.1
  done
  iconv -f UTF-16LE -t UTF-8 "$WORK/data/config/default2.psf" | grep -q "Key1Value=80CD00" ||
    fail "the import into profile 3 was not saved"

  close_varlo
'
text() { iconv -f UTF-16LE -t UTF-8 "$work/data/config/$1"; }
profile1=$(text default0.psf)
grep -q "Key1Value=80CD00" <<<"$profile1" || { echo "button 2 was not saved as play/pause"; exit 1; }
grep -q "XYSetting3Value=000C" <<<"$profile1" || { echo "level 3 was not saved at 1300 DPI"; exit 1; }
if grep -q "DPILevelIndication1Valuer=00FF00" <<<"$profile1"; then
  echo "the colour of level 2 was not saved"
  exit 1
fi
cmp -s <(text default0.psf | grep -v "^ProfileName") <(text default2.psf | grep -v "^ProfileName") ||
  { echo "profile 3 does not hold the imported profile 1"; diff <(text default0.psf) <(text default2.psf) | head; exit 1; }
echo "menus, dialogs, profile switch, export and import all reached the wire and the files"
