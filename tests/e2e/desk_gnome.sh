#!/usr/bin/env bash
# Varlo on GNOME Shell (gnome-shell --headless with a virtual monitor, its own system bus),
# sealed, with Varlo's shell extension switched on (packaging/gnome-shell): Varlo starts through
# XWayland by itself, says the extension tells the program in front, and a native Wayland window
# of a linked program switches the profile within a second, another brings the choice back.
# Windows are given the focus by a test-only extension (gnome-activate@varlo.test). GNOME Shell
# is not installed by scripts/install-deps.sh (a whole desktop's worth of packages): where it is
# missing this check is skipped. Prints the times from a focus change to the first report.
#   desk_gnome.sh VARLO FOCUS_CLIENT [SCREENSHOT.png]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib_seal.sh"
varlo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
client=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
shot_out=${3:-}
for tool in gnome-shell Xwayland dbus-run-session dbus-daemon dbus-send gdbus python3 xwininfo; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool missing (GNOME is an optional desk: apt-get install gnome-shell)"; exit 77; }
done
compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null ||
  { echo "SKIP: Qt's Wayland platform missing (qt6-wayland)"; exit 77; }
work=$(mktemp -d)
system_bus=""
cleanup() {
  [ -n "$system_bus" ] && kill "$system_bus" 2>/dev/null
  [ -n "${KEEP:-}" ] || rm -rf "$work" 2>/dev/null || true
}
trap cleanup EXIT
# GNOME Shell wants a system bus: one of the check's own, with nothing on it.
bus_config system "unix:path=$work/system_bus_socket" >"$work/system.conf"
system_bus=$(dbus-daemon --config-file="$work/system.conf" --fork --print-pid)
# The extensions in the sealed data folder, switched on in the sealed settings (GLib's keyfile
# backend: no dconf service on the check's bus).
mkdir -p "$work/s/share/gnome-shell/extensions" "$work/s/config/glib-2.0/settings"
cp -r "$here/../../packaging/gnome-shell/varlo-focus@varlo.github.io" \
  "$here/gnome-activate@varlo.test" "$work/s/share/gnome-shell/extensions/"
cat >"$work/s/config/glib-2.0/settings/keyfile" <<KEYS
[org/gnome/shell]
enabled-extensions=['varlo-focus@varlo.github.io', 'gnome-activate@varlo.test']
disable-user-extensions=false
KEYS
cat >"$work/check.sh" <<'CHECK'
set -euo pipefail
cd "$WORK"
pids=()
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
gnome-shell --wayland --headless --virtual-monitor 1920x1080 --wayland-display wl-varlo \
  >"$WORK/shell.log" 2>&1 &
shell=$!
pids+=($shell)
export WAYLAND_DISPLAY=wl-varlo
# Up when both extensions answer on the bus; its XWayland display is on its Xwayland's command
# line.
for _ in $(seq 300); do
  gdbus call --session --dest test.varlo.Activate --object-path /test/varlo/Activate \
    --method test.varlo.Activate.Activate 0 >/dev/null 2>&1 && break
  sleep 0.1
done
gdbus call --session --dest io.github.varlo.FocusReporter --object-path \
  /io/github/varlo/FocusReporter --method org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 ||
  fail "Varlo's extension is not running in GNOME Shell"
display=""
for _ in $(seq 100); do
  for x in $(pgrep -P "$shell" Xwayland || true); do
    display=$(tr '\0' '\n' <"/proc/$x/cmdline" | grep -m1 '^:[0-9]' || true)
  done
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "$display" ] || fail "no XWayland display"
export DISPLAY="$display"
auth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1 || true)
[ -n "$auth" ] && export XAUTHORITY="$auth"

DATA="$WORK/data"
TRACE="$WORK/trace"
. "$LIB_DESK"
focus_window() { activate "$1"; }
# Gives the focus to a window of a process; false while it has none.
focus_on() {
  gdbus call --session --dest test.varlo.Activate --object-path /test/varlo/Activate \
    --method test.varlo.Activate.Activate "$1" 2>/dev/null | grep -q true
}
activate() { focus_on "$1" || fail "no window of process $1"; }

"$VARLO" --simulate --trace --data-dir "$DATA" 2>"$TRACE" &
pids+=($!)
for _ in $(seq 100); do grep -q "program in front is told by" "$TRACE" && break; sleep 0.1; done
source=$(grep -o "told by the .*" "$TRACE" | head -1 || true)
echo "gnome: $source"
[ "$source" = "told by the GNOME Shell extension" ] || fail "not the extension: $source"
until ctl --json profile active >/dev/null 2>&1; do sleep 0.1; done
set_profiles_apart
mkdir -p games && cp "$CLIENT" games/GameWindow
QT_QPA_PLATFORM=wayland "$CLIENT" other 2>/dev/null &
other=$!
pids+=($other)
QT_QPA_PLATFORM=wayland games/GameWindow game 2>/dev/null &
game=$!
pids+=($game)
QT_QPA_PLATFORM=xcb games/GameWindow xgame 2>/dev/null &
xgame=$!
pids+=($xgame)
for pid in "$other" "$game" "$xgame"; do
  for _ in $(seq 100); do focus_on "$pid" && break; sleep 0.1; done
done
focused() {
  gdbus call --session --dest io.github.varlo.FocusReporter --object-path \
    /io/github/varlo/FocusReporter --method io.github.varlo.FocusReporter.Subscribe |
    sed 's/.*uint32 \([0-9]*\).*/\1/'
}
# The other window in front, and staying there (a window that maps late takes the focus).
for _ in $(seq 20); do
  activate "$other"
  sleep 0.5
  [ "$(focused)" = "$other" ] && break
done
[ "$(focused)" = "$other" ] || fail "GNOME Shell gave the focus to $(focused), not to $other"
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
[ "$(focused)" = "$game" ] || fail "the on-screen display took the focus ($(focused) in front)"
stays_on 2 6
back2=$(switch_ms "$other" 0 6 "back from the game")
to_x=$(switch_ms "$xgame" 2 4 "the XWayland game window in front")
back3=$(switch_ms "$other" 0 6 "back from the XWayland game")
set_profiles_apart buttons
sleep 1.5
f1=$(first_report_ms "$game" "the game, first button differing")
sleep 1.5
f2=$(first_report_ms "$other" "back, first button differing")
echo "gnome: focus change to first report on GNOME Shell (ms): native $to_game, back $back, again $again, back $back2, XWayland $to_x, back $back3; first button differing: $f1, back $f2"
if [ -n "$SHOT_OUT" ]; then
  activate "$game"
  sleep 0.3
  gdbus call --session --dest test.varlo.Activate --object-path /test/varlo/Activate \
    --method test.varlo.Activate.Screenshot "$WORK/shot.png" >/dev/null || echo "no screenshot"
fi
echo "gnome: passed"
CHECK
status=0
sealed "$work/s" VARLO="$varlo" CLIENT="$client" WORK="$work" SHOT_OUT="$shot_out" \
  LIB_DESK="$here/lib_desk.sh" \
  XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=keyfile \
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus_socket" -- \
  timeout 150 bash ${DESK_TRACE:+-x} "$work/check.sh" || status=$?
if [ -n "$shot_out" ] && [ -f "$work/shot.png" ]; then cp "$work/shot.png" "$shot_out"; fi
exit $status
