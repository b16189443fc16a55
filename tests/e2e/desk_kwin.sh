#!/usr/bin/env bash
# Varlo on KWin (kwin_wayland --virtual, with XWayland), sealed: Varlo starts through XWayland
# by itself; the program in front is told by the Plasma window management protocol where
# varlo.desktop is installed (as the install writes it, with the program's absolute path: KWin
# grants the protocol to the program a desktop file names that asks for it) and, in a second
# session without it, by the KWin script Varlo loads over D-Bus. In each, a native Wayland window of a
# linked program switches the profile within a second and another native window brings the
# choice back. KWin is not installed by scripts/install-deps.sh (a whole desktop's worth of
# packages): where it is missing this check is skipped. Prints the times from a focus change to
# the first report.
#   desk_kwin.sh VARLO FOCUS_CLIENT [SCREENSHOT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib_seal.sh"
varlo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
client=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shot_out=${3:-}
for tool in kwin_wayland Xwayland dbus-run-session dbus-send python3 xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool missing (KWin is an optional desk: apt-get install kwin-wayland)"; exit 77; }
done
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null ||
  { echo "SKIP: Qt's Wayland platform missing (qt6-wayland)"; exit 77; }
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work" 2>/dev/null || true' EXIT
# The packaged binary carries a file capability that this machine refuses; a copy has none. It
# must keep its name: KWin loads its own Qt platform only into a program called kwin_wayland.
mkdir -p "$work/kwin"
cp "$(command -v kwin_wayland)" "$work/kwin/kwin_wayland"
cat >"$work/check.sh" <<'CHECK'
set -euo pipefail
exec >>"$WORK/$SESSION.out" 2>&1
cd "$WORK"
pids=()
# Said on standard error: a failure inside $(...) is not swallowed with its output.
fail() {
  echo "FAIL: $1" >&2
  exit 1
}
# Waited for: Varlo saves on its way out, and the folder goes after it.
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT
DATA="$WORK/data-$SESSION"
TRACE="$WORK/trace-$SESSION"
. "$LIB_DESK"
focus_window() { activate "$1"; }
# Makes the window of a process the active one, through a KWin script of the check's own.
# (Called inside $(...) too: each script is named by the time, not by a counter of the shell.)
activate() {
  local n
  n=$(date +%s%N)
  cat >"$WORK/activate-$n.js" <<JS
const list = workspace.clientList ? workspace.clientList() : workspace.windowList();
for (const w of list) {
    if (w.pid === $1) {
        if (workspace.activeClient !== undefined) workspace.activeClient = w;
        else workspace.activeWindow = w;
    }
}
JS
  dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
    org.kde.kwin.Scripting.loadScript string:"$WORK/activate-$n.js" string:"activate-$n" >/dev/null
  dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null
}

"$VARLO" --simulate --trace --data-dir "$DATA" 2>"$TRACE" &
pids+=($!)
for _ in $(seq 100); do grep -q "program in front is told by" "$TRACE" && break; sleep 0.1; done
source=$(grep -o "told by the .*" "$TRACE" | head -1 || true)
echo "$SESSION: $source"
case "$SESSION" in
  protocol) [ "$source" = "told by the Plasma window management" ] || fail "not the protocol: $source" ;;
  script) [ "$source" = "told by the KWin script" ] || fail "not the KWin script: $source" ;;
esac
until ctl --json profile active >/dev/null 2>&1; do sleep 0.1; done
set_profiles_apart
mkdir -p games && cp "$CLIENT" games/GameWindow
QT_QPA_PLATFORM=wayland "$CLIENT" other 2>/dev/null &
other=$!
pids+=($other)
QT_QPA_PLATFORM=wayland games/GameWindow game 2>/dev/null &
game=$!
pids+=($game)
sleep 2
activate "$other"
sleep 0.5
ctl profile programs 2 set 0 gamewindow >/dev/null || fail "linking the game failed"
[ "$(active)" = 0 ] || fail "linking a program not in front switched"
to_game=$(switch_ms "$game" 2 4 "the native game window in front")
back=$(switch_ms "$other" 0 6 "another native window in front")
again=$(switch_ms "$game" 2 4 "the native game window again")
# The display of the switch shows now: an override-redirect window of XWayland (no window
# manager gives it the focus).
osd=""
for _ in $(seq 20); do
  osd=$(xwininfo -root -children 2>/dev/null | awk '/"Varlo OSD"/ {print $1; exit}')
  [ -n "$osd" ] && break
  sleep 0.05
done
[ -n "$osd" ] || fail "no on-screen display after the switch"
xwininfo -id "$osd" | grep -q "Override Redirect State: yes" || fail "the display is a managed window"
stays_on 2 6
back2=$(switch_ms "$other" 0 6 "back from the game")
set_profiles_apart buttons
sleep 1.5
f1=$(first_report_ms "$game" "the game, first button differing")
sleep 1.5
f2=$(first_report_ms "$other" "back, first button differing")
echo "$SESSION: focus change to first report on KWin (ms): native $to_game, back $back, again $again, back $back2; first button differing: $f1, back $f2"
if [ -n "$SHOT_OUT" ] && [ "$SESSION" = protocol ]; then
  activate "$game"
  sleep 0.3
  "$(dirname "$VARLO")/kwin_shot" "$WORK/shot.png" || echo "no screenshot"
fi
echo "$SESSION: passed"
CHECK
status=0
bin=$(dirname "$varlo")
for session in protocol script; do
  mkdir -p "$work/$session/share/applications"
  # KWin lets a program take screenshots when its desktop file asks for it.
  printf '[Desktop Entry]\nType=Application\nName=kwin_shot\nExec=%s\nNoDisplay=true\nX-KDE-DBUS-Restricted-Interfaces=org.kde.KWin.ScreenShot2\n' \
    "$bin/kwin_shot" >"$work/$session/share/applications/kwin_shot.desktop"
  if [ "$session" = protocol ]; then
    sed "s#^Exec=varlo\$#Exec=$varlo#" "$here/../../packaging/varlo.desktop" \
      >"$work/$session/share/applications/varlo.desktop"
  fi
  sealed "$work/$session" VARLO="$varlo" CLIENT="$client" WORK="$work" SESSION="$session" \
    LIB_DESK="$here/lib_desk.sh" \
    SHOT_OUT="$shot_out" XDG_CURRENT_DESKTOP=KDE -- \
    timeout 120 "$work/kwin/kwin_wayland" --virtual --xwayland --socket wl-varlo \
    --width 1920 --height 1080 --exit-with-session "bash ${DESK_TRACE:+-x} $work/check.sh" \
    >"$work/kwin-$session.log" 2>&1 || true
  cat "$work/$session.out" 2>/dev/null || echo "$session: the check did not run (see KWin's log)"
  grep -q "^$session: passed" "$work/$session.out" 2>/dev/null || status=1
done
if [ -n "$shot_out" ] && [ -f "$work/shot.png" ]; then cp "$work/shot.png" "$shot_out"; fi
exit $status
