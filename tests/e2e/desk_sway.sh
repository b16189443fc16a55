#!/usr/bin/env bash
# Varlo on sway, headless, run as an unprivileged user of the check's own (sway refuses root) on
# a sealed session: Varlo starts through XWayland by itself; a profile linked to a program
# switches within a second when a native Wayland window of that program takes the focus, and
# the choice returns when another native window does; an XWayland window of the program is
# followed too (sway's IPC tells both); the on-screen display of a switch never takes the focus
# (no switching back and forth while the program stays in front); a menu opens beside its box,
# not where sway would centre a window. Prints the times from a focus change to the first
# report on the wire. Skips (77) where sway, XWayland or Qt's Wayland platform is missing.
#   desk_sway.sh VARLO FOCUS_CLIENT [SCREENSHOT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib_seal.sh"
varlo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
client=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shot_out=${3:-}
for tool in sway swaymsg Xwayland dbus-run-session setpriv xdotool xwininfo python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool missing (scripts/install-deps.sh installs it)"; exit 77; }
done
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null ||
  { echo "SKIP: Qt's Wayland platform missing (qt6-wayland)"; exit 77; }
if [ "$(id -u)" = 0 ]; then
  export SEAL_USER=nobody
  setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups test -x "$varlo" ||
    { echo "SKIP: the build cannot be run by an unprivileged user (folder permissions)"; exit 77; }
fi
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work" 2>/dev/null || true' EXIT
cat >"$work/check.sh" <<'CHECK'
set -euo pipefail
cd "$WORK"
pids=()
# Said on standard error: a failure inside $(...) is not swallowed with its output.
fail() {
  echo "$1" >&2
  command -v grim >/dev/null && grim "$WORK/failure.png" 2>/dev/null || true
  tail -5 "$WORK/sway.log" 2>/dev/null || true
  exit 1
}
# Waited for: Varlo saves on its way out, and the folder goes after it.
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
printf 'xwayland enable\noutput HEADLESS-1 resolution 1920x1080 position 0 0\n' >sway.conf
WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c sway.conf \
  >sway.log 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -1 || true)
  [ -n "$SWAYSOCK" ] && [ -S "$XDG_RUNTIME_DIR/wayland-1" ] && break
  sleep 0.1
done
[ -n "$SWAYSOCK" ] || fail "sway did not start"
export SWAYSOCK WAYLAND_DISPLAY=wayland-1 XDG_CURRENT_DESKTOP=sway
swaymsg exec "echo \$DISPLAY > $WORK/display" >/dev/null
for _ in $(seq 100); do [ -s display ] && break; sleep 0.1; done
DISPLAY=$(cat display)
export DISPLAY

DATA="$WORK/data"
TRACE="$WORK/trace"
. "$LIB_DESK"
focus_window() { swaymsg "[pid=$1] focus" >/dev/null; }
tree() { swaymsg -t get_tree; }
focused_pid() {
  tree | python3 -c '
import json, sys
def walk(n):
    if n.get("focused"): return n
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        f = walk(c)
        if f: return f
f = walk(json.load(sys.stdin))
print(f.get("pid", 0) if f else 0)'
}
# The pid of a window titled $1 in sway's tree, within ten seconds.
window_pid() {
  local pid
  for _ in $(seq 100); do
    pid=$(tree | python3 -c '
import json, sys
def walk(n):
    if n.get("name") == sys.argv[1] and n.get("pid"): return n["pid"]
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        f = walk(c)
        if f: return f
print(walk(json.load(sys.stdin)) or "")' "$1")
    [ -n "$pid" ] && { echo "$pid"; return 0; }
    sleep 0.1
  done
  return 1
}

"$VARLO" --simulate --trace --data-dir "$DATA" 2>"$TRACE" &
pids+=($!)
varlo_pid=$(window_pid Varlo) || fail "the window did not appear in sway's tree"
for _ in $(seq 100); do grep -q "program in front is told by" "$TRACE" && break; sleep 0.1; done
source=$(grep -o "told by the .*" "$TRACE" | head -1 || true)
echo "sway: $source"
[ "$source" = "told by the i3 IPC" ] || fail "not sway's IPC: $source"
set_profiles_apart
mkdir -p games && cp "$CLIENT" games/GameWindow
QT_QPA_PLATFORM=wayland games/GameWindow game 2>/dev/null &
pids+=($!)
QT_QPA_PLATFORM=wayland "$CLIENT" other 2>/dev/null &
pids+=($!)
QT_QPA_PLATFORM=xcb games/GameWindow xgame 2>/dev/null &
pids+=($!)
game=$(window_pid game) || fail "the native game window did not appear"
other=$(window_pid other) || fail "the other native window did not appear"
xgame=$(window_pid xgame) || fail "the XWayland game window did not appear"
# What sway says the windows are: the game's and the other's native, the XWayland one not.
shell_of() {
  tree | python3 -c '
import json, sys
def walk(n):
    if n.get("pid") == int(sys.argv[1]) and n.get("shell"): return n["shell"]
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        f = walk(c)
        if f: return f
print(walk(json.load(sys.stdin)) or "")' "$1"
}
[ "$(shell_of "$game")" = xdg_shell ] && [ "$(shell_of "$other")" = xdg_shell ] ||
  fail "the game's window is $(shell_of "$game"), the other's $(shell_of "$other"): not native"
[ "$(shell_of "$xgame")" = xwayland ] || fail "the XWayland game's window is $(shell_of "$xgame")"
swaymsg "[pid=$other] focus" >/dev/null
ctl profile programs 2 set 0 gamewindow >/dev/null || fail "linking the game failed"
[ "$(active)" = 0 ] || fail "linking a program not in front switched"

# A native Wayland window of the program, another one, the same again, then its XWayland one.
to_game=$(switch_ms "$game" 2 4 "the native game window in front")
back=$(switch_ms "$other" 0 6 "another native window in front")
again=$(switch_ms "$game" 2 4 "the native game window again")
# The display shows now and must not have taken the focus.
sleep 0.3
[ "$(focused_pid)" = "$game" ] || fail "the on-screen display took the focus (pid $(focused_pid) in front)"
stays_on 2 6
back2=$(switch_ms "$other" 0 6 "back from the game")
to_x=$(switch_ms "$xgame" 2 4 "the XWayland game window in front")
echo "focus change to first report on sway (ms): native $to_game, back $back, native again $again, back $back2, XWayland $to_x"

# When the first button slot differs too, the switch's first report is the buttons' (not the
# power time's after the paced button slots).
set_profiles_apart buttons
focus_window "$other"
sleep 1.5
f1=$(first_report_ms "$game" "the native game, first button differing")
sleep 1.5
f2=$(first_report_ms "$other" "back, first button differing")
sleep 1.5
f3=$(first_report_ms "$xgame" "the XWayland game, first button differing")
echo "focus change to first report on sway, first button differing (ms): native $f1, back $f2, XWayland $f3"

# The viewable override-redirect windows of the X server wider than 100 pixels, the on-screen
# display's left out.
override_redirect_windows() {
  local w info
  for w in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ {print $1}'); do
    info=$(xwininfo -id "$w" 2>/dev/null) || continue
    grep -q '"Varlo OSD"' <<<"$info" && continue
    grep -q "Override Redirect State: yes" <<<"$info" && grep -q "IsViewable" <<<"$info" &&
      [ "$(awk '/^ *Width:/ {print $2}' <<<"$info")" -gt 100 ] && echo "$w"
  done
  return 0
}
# A menu of the window opens beside its box as an override-redirect window sway leaves alone:
# the keyboard (a virtual one, wtype) takes the focus to a button's box and opens its menu
# (162 design units wide at the window's scale).
if command -v wtype >/dev/null; then
  swaymsg "[pid=$varlo_pid] focus" >/dev/null
  sleep 0.5
  eval "$(xdotool search --onlyvisible --name '^Varlo$' getwindowgeometry --shell 2>/dev/null | sed 's/^/W_/')"
  # A new virtual keyboard's first keys may come before its keymap: a modifier first.
  wtype -k Shift_L
  sleep 0.3
  # The keyboard stays a moment after the last key, so its release is not lost with it.
  wtype -d 150 -k Tab -k Tab -k Tab -k Tab -s 300 -k space -s 500
  menu=""
  for _ in $(seq 50); do
    menu=$(override_redirect_windows | head -1)
    [ -n "$menu" ] && break
    sleep 0.1
  done
  [ -n "$menu" ] || { xwininfo -root -children | head -30 >&2; fail "no override-redirect menu opened from the keyboard"; }
  info=$(xwininfo -id "$menu")
  mx=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  my=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  echo "a button's menu at +$((mx - W_X))+$((my - W_Y)) from the window's corner (${W_WIDTH}x${W_HEIGHT} at ${W_X},${W_Y})"
  [ "$mx" -gt "$W_X" ] && [ $((mx - W_X)) -lt "$W_WIDTH" ] && [ "$my" -gt "$W_Y" ] &&
    [ $((my - W_Y)) -lt "$W_HEIGHT" ] || fail "the menu is not beside its box"
  [ "$(focused_pid)" = "$varlo_pid" ] || fail "the menu moved sway's focus"
  if [ -n "${SHOT_OUT:-}" ] && command -v grim >/dev/null; then
    grim "$WORK/shot.png" && echo "screenshot in $SHOT_OUT"
  fi
  wtype -k Escape
else
  echo "wtype missing: the menu check is left out"
fi
CHECK
status=0
sealed "$work" VARLO="$varlo" CLIENT="$client" WORK="$work" SHOT_OUT="$shot_out" \
  LIB_DESK="$here/lib_desk.sh" -- \
  bash "$work/check.sh" || status=$?
if [ -n "$shot_out" ] && [ -f "$work/shot.png" ]; then cp "$work/shot.png" "$shot_out"; fi
if [ -f "$work/failure.png" ]; then
  mkdir -p "$(dirname "$varlo")/../gallery"
  cp "$work/failure.png" "$(dirname "$varlo")/../gallery/desk-sway-failure.png"
fi
exit $status
