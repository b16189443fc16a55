#!/usr/bin/env bash
# Profiles that follow the program in front, under Xvfb with openbox and real X clients (a plain
# window of the test's own, FocusClient: the "game" is a copy of it under another name, and one
# of its windows has its _NET_WM_PID removed, a window of no known process): a program linked
# with varloctl, its window focused, the switch on the virtual mouse's wire; the
# return when another window takes the focus; a switch by hand in between; two profiles naming
# one program; the feature off; a program picked by clicking its window in the programs dialog;
# the watch waking nobody while the focus stays; the program's window closing. Prints the median
# time from a focus change to the first report (real clock) when MEASURE=1.
set -euo pipefail
. "$(dirname "$0")/lib_window.sh"
for tool in openbox xprop; do
  command -v "$tool" >/dev/null || { echo "$tool missing"; exit 77; }
done
export CLIENT="$2"
window_check follow_programs "$1" '
  ctl() { (cd "$WORK" && "$(dirname "$VARLO")/varloctl" --data-dir "$WORK/data" "$@"); }
  # Power-down reports of a time (minutes): each profile has its own, so the wire tells which
  # profile the mouse was brought to.
  power_reports() { grep -c " > 0c 01 0b 00 .. 01 .. 0$1 " "$WORK/trace" || true; }
  active() { ctl --json profile active | tr -dc 0-9; }
  # The mouse gets profile P (its power time T), and the window holds it. (How fast: MEASURE=1.)
  expect_switch() {
    local profile=$1 minutes=$2 before=$3 until=$((SECONDS + 10))
    while [ "$(power_reports "$minutes")" -le "$before" ]; do
      [ "$SECONDS" -lt "$until" ] || fail "$4: no report of profile $profile"
      sleep 0.02
    done
    [ "$(active)" = "$profile" ] || fail "$4: the window holds profile $(active), not $profile"
  }
  # The focus moved, and the window has seen it (the watch reads it on the same X connection
  # as the ping, so the answer comes after it).
  focus() {
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowactivate "$1"
    handled
  }

  openbox --config-file /dev/null >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
  start_varlo
  # Profiles 0, 1 and 2 are shown; power times 6 (the default), 2 and 4 tell them apart.
  ctl profile active 1 >/dev/null && ctl set power=2 >/dev/null || fail "set failed"
  ctl profile active 2 >/dev/null && ctl set power=4 >/dev/null || fail "set failed"
  ctl profile active 0 >/dev/null || fail "the switch back failed"
  mkdir -p "$WORK/games" && cp "$CLIENT" "$WORK/games/GameWindow"
  # The visible window titled $1, within ten seconds.
  window_of() {
    local id
    for _ in $(seq 100); do
      id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
      [ -n "$id" ] && { echo "$id"; return 0; }
      sleep 0.1
    done
    return 1
  }
  # Real X clients, whatever platform the suite runs Qt on.
  export QT_QPA_PLATFORM=xcb
  "$WORK/games/GameWindow" game 2>/dev/null & logo=$!
  "$CLIENT" other 2>/dev/null & clock=$!
  "$CLIENT" nameless 2>/dev/null & nameless=$!
  logo_id=$(window_of game) || fail "the game window did not appear"
  clock_id=$(window_of other) || fail "the other window did not appear"
  nameless_id=$(window_of nameless) || fail "the nameless window did not appear"
  xprop -id "$nameless_id" -remove _NET_WM_PID
  focus "$clock_id"
  ctl profile programs 2 set 0 gamewindow >/dev/null || fail "linking the game failed"
  [ "$(active)" = 0 ] || fail "linking a program not in front switched"

  # The program in front, then another window; then a window that names no process.
  p4=$(power_reports 4); p6=$(power_reports 6)
  focus "$logo_id"
  expect_switch 2 4 "$p4" "the game in front"
  focus "$clock_id"
  expect_switch 0 6 "$p6" "another program in front"
  p4=$(power_reports 4); p6=$(power_reports 6)
  focus "$logo_id"
  expect_switch 2 4 "$p4" "the game in front again"
  focus "$nameless_id"
  expect_switch 0 6 "$p6" "a window of no known process in front"

  # A switch by hand while the game is in front becomes the profile to come back to.
  p4=$(power_reports 4)
  focus "$logo_id"
  expect_switch 2 4 "$p4" "the game once more"
  ctl profile active 1 >/dev/null || fail "the switch by hand failed"
  p6=$(power_reports 6); p2=$(power_reports 2)
  focus "$clock_id"
  [ "$(active)" = 1 ] || fail "the return did not keep the switch made by hand"
  [ "$(power_reports 6)" = "$p6" ] || fail "the mouse was brought back to profile 0"
  ctl profile active 0 >/dev/null

  # Two profiles name the game (a path and a name): the lower number wins.
  ctl profile programs 1 set 2 "$WORK/games/GameWindow" >/dev/null || fail "linking to 1 failed"
  p2=$(power_reports 2)
  focus "$logo_id"
  expect_switch 1 2 "$p2" "the game named by profiles 1 and 2"
  p6=$(power_reports 6)
  focus "$clock_id"
  expect_switch 0 6 "$p6" "back from profile 1"
  ctl profile programs 1 clear 2 >/dev/null || fail "clearing failed"

  # Off: nothing follows.
  ctl set-option follow-programs=off >/dev/null || fail "turning it off failed"
  p4=$(power_reports 4)
  focus "$logo_id"
  [ "$(active)" = 0 ] && [ "$(power_reports 4)" = "$p4" ] || fail "switched while off"
  focus "$clock_id"
  ctl set-option follow-programs=on >/dev/null || fail "turning it on failed"

  # The programs dialog of profile 3 (index 2) from its context menu: "Pick a window" for the
  # first slot, then a click on the game window (moved beside Varlo) takes its program.
  xdotool windowmove --sync "$logo_id" 1360 300
  open_window 70 710 230 177
  click 151 607 3      # right click: the action menu of profile 3
  click 342 694        # Programs...
  dialog 528 365
  inside 214 116       # Pick a window (slot 1)
  at 1450 350
  xdotool click 1
  handled
  inside 379 342       # OK
  for _ in $(seq 50); do
    ctl profile programs 2 2>/dev/null | grep -qx "0  $WORK/games/GameWindow" && break
    sleep 0.1
  done
  ctl profile programs 2 | grep -qx "0  $WORK/games/GameWindow" ||
    fail "picking the game window did not name its program: $(ctl profile programs 2 | head -1)"
  focus "$clock_id"

  # Nothing changes the focus: the watch wakes the window for nothing (its main thread sleeps
  # as often with the watch as the window does anyway: at most its own timers). Three seconds
  # of it are watched.
  wakes() { awk "/^voluntary_ctxt_switches/ {print \$2}" /proc/$pid/task/$pid/status; }
  w0=$(wakes); sleep 3; w1=$(wakes)
  echo "the window woke $((w1 - w0)) times in 3 s of unchanged focus"
  [ $((w1 - w0)) -le 10 ] || fail "the window woke $((w1 - w0)) times while the focus stayed"

  if [ -n "${MEASURE:-}" ]; then
    # From a focus change to the first report on the wire, on the real clock: when only the
    # power time differs (the protocol paces the eight button slots first, 60 ms each), and when
    # the first button slot differs too.
    measure() {
      python3 - "$WORK/trace" "$logo_id" "$clock_id" "$1" <<PY
import os, subprocess, sys, time
trace, game, other, label = sys.argv[1:5]
samples = []
for i in range(20):
    time.sleep(0.8)  # the previous switch is out
    before = os.path.getsize(trace)
    start = time.monotonic()
    subprocess.run(["xdotool", "windowactivate", game if i % 2 == 0 else other], check=True)
    while os.path.getsize(trace) == before:
        if time.monotonic() - start > 3:
            sys.exit("no report after a focus change")
        time.sleep(0.0005)
    samples.append((time.monotonic() - start) * 1000)
samples.sort()
print("focus change to first report, %s: median %.1f ms (min %.1f, max %.1f, %d changes)" %
      (label, (samples[9] + samples[10]) / 2, samples[0], samples[-1], len(samples)))
PY
    }
    measure "only the power time differs"
    ctl profile active 2 >/dev/null && ctl set button.0=10,02,00 button.1=10,01,00 >/dev/null &&
      ctl profile active 0 >/dev/null || fail "swapping the buttons failed"
    measure "the first button differs"
  fi
  # The program ends while in front: the focus falls to another window, and the choice returns.
  focus "$clock_id"
  p4=$(power_reports 4)
  focus "$logo_id"
  expect_switch 2 4 "$p4" "the game before it ends"
  p6=$(power_reports 6)
  kill $logo
  expect_switch 0 6 "$p6" "the program closed"

  kill $clock $nameless 2>/dev/null || true
  close_varlo
  kill $wm 2>/dev/null || true
'
keys() { iconv -f UTF-16LE -t UTF-8 "$1" | cut -d= -f1; }
profile=$(iconv -f UTF-16LE -t UTF-8 "$work/data/config/default2.psf")
grep -qx "GameFile0=$work/games/GameWindow" <<<"$profile" || { echo "profile 2 lost its program"; exit 1; }
[ "$(keys "$work/data/config/default2.psf")" = "$(keys "$work/data/config/default3.psf")" ] ||
  { echo "the profile file changed its keys or their order"; exit 1; }
echo "profiles followed the program in front: switch, return, by hand, two profiles, closing, off"
