#!/usr/bin/env bash
# Varlo on X11 under openbox, sealed (a private session bus, its own folders, its own Xvfb):
#  - the window fits the screen: 2560x1440 with a panel's strut, and 1920x1080 with
#    QT_SCALE_FACTOR=1.5 (Qt's ratio counted once);
#  - a menu is an override-redirect window beside its box, and the window keeps the focus;
#  - the program in front from the X server itself: an Xt program that sets no _NET_WM_PID
#    (xlogo), a window whose _NET_WM_PID names another process (as a game of another PID
#    namespace does), Varlo's own window and its on-screen display ignored;
#  - a StatusNotifierWatcher that never answers holds nothing: the window answers varloctl
#    within two seconds, and the close button then ends the program (no tray).
# Prints the times from a focus change to the first report.
#   desk_x11.sh VARLO FOCUS_CLIENT [SCREENSHOT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib_seal.sh"
varlo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
client=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shot_out=${3:-}
for tool in xvfb-run openbox xdotool xwininfo xprop xlogo python3 dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool missing (scripts/install-deps.sh installs it)"; exit 77; }
done
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work" 2>/dev/null || true' EXIT
cat >"$work/check.sh" <<'CHECK'
set -euo pipefail
cd "$WORK"
pids=()
# Said on standard error: a failure inside $(...) is not swallowed with its output.
fail() {
  echo "$1" >&2
  if [ -x "$SHOT" ]; then "$SHOT" "$WORK/failure.png" 2>/dev/null || true; fi
  exit 1
}
# Waited for: Varlo saves on its way out, and the folder goes after it.
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
DATA="$WORK/data"
TRACE="$WORK/trace"
. "$LIB_DESK"
focus_window() { xdotool windowactivate "$1" 2>/dev/null; }
window_of() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
geometry() { xdotool getwindowgeometry --shell "$1" | sed "s/^/$2_/"; }
start_varlo() {
  "$VARLO" --simulate --trace --data-dir "$DATA" "$@" 2>"$TRACE" &
  varlo_pid=$!
  pids+=($varlo_pid)
  main=$(window_of Varlo) || fail "the window did not appear"
}
stop_varlo() {
  kill "$varlo_pid" 2>/dev/null || true
  wait "$varlo_pid" 2>/dev/null || true
}

openbox --config-file /dev/null >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done

# A panel of 40 pixels at the bottom, its strut reserved: the work area is 2560x1400.
xlogo -name panel -geometry 2560x40+0+1400 &
pids+=($!)
panel=$(window_of panel) || fail "the panel did not appear"
xprop -id "$panel" -f _NET_WM_STRUT 32c -set _NET_WM_STRUT "0, 0, 0, 40"
for _ in $(seq 50); do
  xprop -root _NET_WORKAREA | grep -q "2560, 1400" && break
  sleep 0.1
done
xprop -root _NET_WORKAREA | grep -q "2560, 1400" || fail "openbox did not take the panel's strut"
start_varlo
eval "$(geometry "$main" W)"
echo "2560x1440, work area 2560x1400: the window is ${W_WIDTH}x${W_HEIGHT} at ${W_X},${W_Y}"
[ "$W_WIDTH" -le 2560 ] && [ $((W_Y + W_HEIGHT)) -le 1440 ] || fail "the window leaves the screen"
[ "$W_WIDTH" -ge 1900 ] || fail "the window took a step smaller than fits (${W_WIDTH} wide)"

# The menu of button 2 beside its box, never managed, the window keeping the focus.
s=$(python3 -c "print($W_WIDTH / 1127)")
at() { xdotool mousemove --sync "$(python3 -c "print(int($W_X + $1 * $s))")" \
  "$(python3 -c "print(int($W_Y + $2 * $s))")"; }
xdotool windowactivate --sync "$main" 2>/dev/null || true
at 163 131; sleep 0.3; xdotool click 1
menu=""
for _ in $(seq 50); do
  menu=$(xwininfo -root -children | awk -v w="$(python3 -c "print(int(162 * $s))")" \
    '$0 ~ "[)] +" w "x" {print $1; exit}')
  [ -n "$menu" ] && break
  sleep 0.1
done
[ -n "$menu" ] || fail "no menu opened"
info=$(xwininfo -id "$menu")
grep -q "Override Redirect State: yes" <<<"$info" || fail "the menu is a managed window"
mx=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
my=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
echo "menu beside its box: +$((mx - W_X))+$((my - W_Y)) from the window's corner"
[ "$(xdotool getactivewindow)" = "$main" ] || fail "the menu took the focus"
if [ -x "$SHOT" ] && [ -n "$SHOT_OUT" ]; then "$SHOT" "$WORK/shot.png" 2>/dev/null || true; fi
xdotool key Escape

# The program in front, told by the X server.
ctl profile active 1 >/dev/null && ctl set power=2 >/dev/null || fail "set failed"
set_profiles_apart
mkdir -p games && cp "$CLIENT" games/GameWindow
xlogo -name game-logo -geometry 200x200+100+100 &
pids+=($!)
games/GameWindow game 2>/dev/null &
game=$!
pids+=($game)
"$CLIENT" other 2>/dev/null &
other=$!
pids+=($other)
logo_id=$(window_of game-logo) || fail "xlogo did not appear"
game_id=$(window_of game) || fail "the game window did not appear"
other_id=$(window_of other) || fail "the other window did not appear"
xprop -id "$logo_id" _NET_WM_PID | grep -q "not found" || fail "xlogo names its process after all"
# The game's window names the other process, the other's names the game (another namespace's
# numbers): the server's word wins.
xprop -id "$game_id" -f _NET_WM_PID 32c -set _NET_WM_PID "$other"
xprop -id "$other_id" -f _NET_WM_PID 32c -set _NET_WM_PID "$game"
xdotool windowactivate "$other_id" 2>/dev/null; sleep 0.3
ctl profile programs 1 set 0 xlogo >/dev/null || fail "linking xlogo failed"
ctl profile programs 2 set 0 gamewindow >/dev/null || fail "linking the game failed"
[ "$(active)" = 0 ] || fail "linking programs not in front switched"
xt=$(switch_ms "$logo_id" 1 2 "xlogo (no _NET_WM_PID) in front")
back=$(switch_ms "$other_id" 0 6 "the window that claims the game's process")
game_ms=$(switch_ms "$game_id" 2 4 "the game whose window names another process")
# The display shows now: it took no focus, and Varlo's own window in front changes nothing.
sleep 0.3
[ "$(xdotool getactivewindow)" = "$game_id" ] || fail "the on-screen display took the focus"
osd=$(xwininfo -root -children | awk '/"Varlo OSD"/ {print $1; exit}')
[ -n "$osd" ] && { xwininfo -id "$osd" | grep -q "Override Redirect State: yes" || fail "the display is managed"; }
before=$(power_reports 6)
xdotool windowactivate --sync "$main" 2>/dev/null || true
sleep 1
[ "$(power_reports 6)" = "$before" ] && [ "$(active)" = 2 ] ||
  fail "Varlo's own window in front switched the profile back"
echo "focus change to first report on openbox (ms): xlogo $xt, back $back, game $game_ms"
stop_varlo

# 1920x1080 at QT_SCALE_FACTOR=1.5 is a matter of the next screen: Xvfb is started again by
# the caller for it (see below). Here: a watcher that never answers.
python3 "$SOURCE_TESTS/mainwindow/silent_notification_service.py" silent \
  org.kde.StatusNotifierWatcher >"$WORK/watcher" &
pids+=($!)
for _ in $(seq 100); do grep -q ready "$WORK/watcher" && break; sleep 0.1; done
grep -q ready "$WORK/watcher" || fail "the silent watcher did not start"
t0=$(date +%s%N)
start_varlo
until ctl --json profile active >/dev/null 2>&1; do
  [ $(($(date +%s%N) - t0)) -lt 10000000000 ] || fail "no varloctl answer within 10 s"
  sleep 0.02
done
answer=$((($(date +%s%N) - t0) / 1000000))
echo "a watcher that never answers: the window answered varloctl after $answer ms"
[ "$answer" -lt 3000 ] || fail "the tray check held the window for $answer ms"
sleep 1.2
eval "$(geometry "$main" W)"
xdotool mousemove --sync $((W_X + W_WIDTH * 1099 / 1127)) $((W_Y + W_HEIGHT * 19 / 740)) click 1
for _ in $(seq 100); do kill -0 "$varlo_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$varlo_pid" 2>/dev/null && fail "without a tray the close button did not end the program"
echo "openbox checks passed"
CHECK
cat >"$work/scaled.sh" <<'CHECK'
set -euo pipefail
"$VARLO" --simulate --data-dir "$WORK/data2" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  id=$(xdotool search --onlyvisible --name "^Varlo\$" 2>/dev/null | head -1 || true)
  [ -n "$id" ] && break
  sleep 0.1
done
[ -n "$id" ] || { echo "the window did not appear at QT_SCALE_FACTOR=1.5"; exit 1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$id" | sed 's/^/W_/')"
echo "1920x1080 at QT_SCALE_FACTOR=1.5: the window is ${W_WIDTH}x${W_HEIGHT} device pixels"
[ "$W_HEIGHT" -le 1080 ] && [ "$W_WIDTH" -le 1920 ] || { echo "the window leaves the screen"; exit 1; }
[ "$W_HEIGHT" -ge 900 ] || { echo "a step smaller than fits"; exit 1; }
CHECK
bin=$(dirname "$varlo")
status=0
sealed "$work" VARLO="$varlo" CLIENT="$client" WORK="$work" SHOT="$bin/screenshot" \
  SHOT_OUT="$shot_out" SOURCE_TESTS="$(dirname "$here")" LIB_DESK="$here/lib_desk.sh" -- \
  xvfb-run -a -s "-screen 0 2560x1440x24" bash "$work/check.sh" || status=$?
if [ "$status" = 0 ]; then
  sealed "$work" VARLO="$varlo" WORK="$work" QT_SCALE_FACTOR=1.5 -- \
    xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/scaled.sh" || status=$?
fi
if [ -n "$shot_out" ] && [ -f "$work/shot.png" ]; then cp "$work/shot.png" "$shot_out"; fi
if [ -f "$work/failure.png" ]; then
  mkdir -p "$bin/../gallery"
  cp "$work/failure.png" "$bin/../gallery/desk-x11-failure.png"
fi
exit $status
