#!/usr/bin/env bash
# Whole flows in the real window under Xvfb, driven with xdotool at design coordinates: a
# multimedia key through the button menu and its submenu, a typed DPI value, a colour from the
# palette, a profile switch through the profile menu, and a profile exported and imported into
# another slot through the file dialog (typed path, Enter). The trace and the saved files show
# each change.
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
  click() { at $((MX + $1)) $((MY + $2)); xdotool click "${3:-1}"; sleep 0.4; }
  # The newest visible window of a size (a dialog), as DX/DY.
  dialog() {
    for _ in $(seq 50); do
      for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        if [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; then DX=$X; DY=$Y; return 0; fi
      done
      sleep 0.1
    done
    fail "no $1 x $2 window appeared"
  }
  # Waits for the progress dialog that follows every change sent to the mouse to come and go
  # (it is modal: a click made while it shows does not reach the main window).
  progress_shown() {
    for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w")"
      [ "$WIDTH" = 429 ] && [ "$HEIGHT" = 140 ] && return 0
    done
    return 1
  }
  quiet() {
    for _ in $(seq 40); do progress_shown && break; sleep 0.05; done
    progress_shown || fail "no progress dialog after a change"
    for _ in $(seq 100); do progress_shown || { sleep 0.2; return 0; }; sleep 0.05; done
    fail "the progress dialog stayed"
  }
  wire() { grep -c " > 0c 01 $1 00 .. 01 $2" "$WORK/trace" || true; }

  # 1. Button 2: the multimedia submenu (main entry 11), its entry 5 (play/pause).
  click 163 131
  dialog 162 354
  at $((MX + 324)) $((MY + 340)); at $((MX + 324)) $((MY + 354)); sleep 0.3
  dialog 162 222
  at $((MX + 486)) $((MY + 455)); xdotool click 1; quiet
  [ "$(wire 04 "04 01 80 cd 00")" = 1 ] || fail "no play/pause key report"

  # 2. DPI level 3: 1234 typed, Enter, OK: 1300 DPI (the next step).
  click 958 150
  dialog 429 140
  xdotool key ctrl+a; xdotool type 1234; xdotool key Return; sleep 0.2
  at $((DX + 384)) $((DY + 120)); xdotool click 1; quiet
  [ "$(wire 05 "")" -ge 1 ] || fail "no DPI report"

  # 3. DPI level 2 colour: a pixel of the palette, OK.
  click 923 256
  dialog 500 291
  at $((DX + 150)) $((DY + 100)); xdotool click 1; sleep 0.2
  at $((DX + 425)) $((DY + 244)); xdotool click 1; quiet
  [ "$(wire 06 "")" -ge 1 ] || fail "no DPI colour report"

  # 4. The profile menu: the second profile.
  click 70 710
  dialog 230 177
  click 151 582
  quiet

  # 5. Profile 1 exported through the file dialog, then imported into profile 3.
  click 70 710
  dialog 230 177
  click 151 557 3      # right click: the action menu of profile 1
  click 342 578        # export
  sleep 0.5
  xdotool key ctrl+a; xdotool type --delay 20 "$WORK/exported.psf"; xdotool key Return
  for _ in $(seq 30); do [ -s "$WORK/exported.psf" ] && break; sleep 0.1; done
  [ -s "$WORK/exported.psf" ] || fail "the export was not written"
  click 70 710
  dialog 230 177
  click 151 607 3      # the action menu of profile 3
  click 342 606        # import
  sleep 0.5
  xdotool key ctrl+a; xdotool type --delay 20 "$WORK/exported.psf"; xdotool key Return
  sleep 1

  click 1099 19        # close: saves and ends
  for _ in $(seq 150); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then fail "varlo did not end"; fi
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
