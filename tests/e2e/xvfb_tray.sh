#!/usr/bin/env bash
# Varlo on a desktop as people have it: a window manager (openbox), a notification area
# (tray_host, XEmbed) and a notification service (dunst) on a session bus of the check's own.
#  1. A tap (press and release, no move between) on the window's background leaves the window
#     where it is; a drag moves it.
#  2. The tray menu's quit ends the program while the window is shown.
#  3. The mouse unplugged: a notification, the window hidden, the program waiting in the tray;
#     the mouse back: the whole active profile on the wire, then quit from the tray.
#  4. Started hidden without a mouse: a notification, waiting in the tray; the mouse plugged in
#     is connected as at any start (its status read).
set -euo pipefail
SEALED_BUS=1
. "$(dirname "$0")/lib_window.sh"
command -v openbox >/dev/null || { echo "openbox missing"; exit 77; }
command -v xprop >/dev/null || { echo "xprop missing"; exit 77; }
[ -n "${VARLO_PRIVATE_BUS:-}" ] || { echo "dbus-run-session missing"; exit 77; }
export TRAY_HOST=$2
window_check tray "$1" '
  helpers=()
  cleanup() {
    for p in "${helpers[@]}"; do kill "$p" 2>/dev/null || true; done
  }
  trap cleanup EXIT
  openbox >/dev/null 2>&1 &
  helpers+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id" || fail "openbox did not start"
  dbus-monitor --session "interface=org.freedesktop.Notifications,member=Notify" \
    >"$WORK/notifications" 2>/dev/null &
  helpers+=($!)
  if command -v dunst >/dev/null; then
    dunst >/dev/null 2>&1 &
    helpers+=($!)
    bus_name org.freedesktop.Notifications
  fi
  "$TRAY_HOST" >"$WORK/tray" &
  helpers+=($!)
  for _ in $(seq 50); do grep -q "^ready" "$WORK/tray" && break; sleep 0.1; done
  grep -q "^ready" "$WORK/tray" || fail "the notification area did not start"

  # The icon varlo docked (the newest), as ICON.
  tray_icon() {
    local until=$((SECONDS + 10)) count=$1
    while [ "$(grep -c "^icon" "$WORK/tray")" -lt "$count" ]; do
      [ "$SECONDS" -lt "$until" ] || fail "no icon docked in the notification area"
      sleep 0.1
    done
    ICON=$(grep "^icon" "$WORK/tray" | tail -1 | cut -d" " -f2)
  }
  # The tray menu, opened with a right click on the icon, as M_X, M_Y, M_WIDTH, M_HEIGHT.
  # Only the windows of varlo: a notification dunst shows meanwhile is another new window.
  tray_menu() {
    local before after menu deadline again
    before=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort)
    xdotool mousemove --window "$ICON" 12 12 click 3
    # On a busy machine the tray host may pass on the first click late or not at all: one more
    # click after five seconds without a menu.
    deadline=$((SECONDS + 10))
    again=$((SECONDS + 5))
    menu=""
    while [ -z "$menu" ]; do
      [ "$SECONDS" -lt "$deadline" ] || fail "the tray menu did not open"
      if [ "$SECONDS" -ge "$again" ]; then
        xdotool mousemove --window "$ICON" 12 12 click 3
        again=$deadline
      fi
      sleep 0.2
      after=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort)
      menu=$(comm -13 <(echo "$before") <(echo "$after") | tail -1)
    done
    eval "$(xdotool getwindowgeometry --shell "$menu" | sed "s/^/M_/")"
    MENU_ID=$menu
    "$PING" "$MENU_ID" || fail "the tray menu did not answer"
  }
  # Its last entry is Quit (the menu answers for the program: its window may be hidden).
  tray_quit() {
    tray_menu
    xdotool mousemove --sync $((M_X + M_WIDTH / 2)) $((M_Y + M_HEIGHT - 14))
    "$PING" "$MENU_ID" || fail "the tray menu did not answer"
    xdotool click 1
  }
  ended() {
    for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || { wait "$pid"; return; }; sleep 0.1; done
    fail "$1: varlo did not end"
  }
  visible() { xdotool search --onlyvisible --name "^Varlo\$" >/dev/null 2>&1; }
  button_reports() { grep -c " > 0c 01 04 " "$WORK/trace" || true; }
  icons=0

  # 1 and 2: a tap, a drag, and quit with the window shown.
  start_varlo
  icons=$((icons + 1)); tray_icon $icons
  at $((MX + 600)) $((MY + 40))
  xdotool click 1
  handled
  at $((MX + 800)) $((MY + 200))
  eval "$(xdotool getwindowgeometry --shell "$MAIN_ID" | sed "s/^/T_/")"
  [ "$T_X" = "$MX" ] && [ "$T_Y" = "$MY" ] || {
    xdotool click 1
    fail "a tap on the background started a window move ($MX,$MY -> $T_X,$T_Y)"
  }
  at $((MX + 600)) $((MY + 40))
  xdotool mousedown 1
  at $((MX + 620)) $((MY + 55))
  at $((MX + 700)) $((MY + 100))
  at $((MX + 720)) $((MY + 115))
  xdotool mouseup 1
  until=$((SECONDS + 8))
  while eval "$(xdotool getwindowgeometry --shell "$MAIN_ID" | sed "s/^/T_/")"
    [ $((T_X - MX)) -lt 40 ]; do
    [ "$SECONDS" -lt "$until" ] || fail "a drag on the background did not move the window"
    sleep 0.1
  done
  MX=$T_X; MY=$T_Y
  visible || fail "the window is not shown before the quit"
  # Its second entry, chosen with the keys: "Start with the session". The entry starts the data
  # folder this window runs on.
  tray_menu
  xdotool key Down Down Return
  entry="$XDG_CONFIG_HOME/autostart/varlo.desktop"
  until=$((SECONDS + 8))
  until grep -q -- "^Exec=.* --data-dir $WORK/data --hidden\$" "$entry" 2>/dev/null; do
    [ "$SECONDS" -lt "$until" ] || fail "the autostart entry does not start $WORK/data"
    sleep 0.1
  done
  tray_quit
  ended "quit from the tray with the window shown"

  # 3: unplugged, waited for, back in line.
  start_varlo --sim-unplug 2 --sim-plug 6
  icons=$((icons + 1)); tray_icon $icons
  until=$((SECONDS + 15))
  while visible; do
    [ "$SECONDS" -lt "$until" ] || fail "the window stayed after the mouse was unplugged"
    sleep 0.1
  done
  until=$((SECONDS + 10))
  until grep -q "Mouse unplugged" "$WORK/notifications"; do
    [ "$SECONDS" -lt "$until" ] || fail "no notification said the mouse was unplugged"
    sleep 0.1
  done
  kill -0 "$pid" || fail "varlo ended when the mouse was unplugged"
  before=$(button_reports)
  until=$((SECONDS + 20))
  while [ $(( $(button_reports) - before )) -lt 8 ]; do
    [ "$SECONDS" -lt "$until" ] || fail "the mouse back did not get the buttons of the profile"
    sleep 0.2
  done
  visible && fail "the window showed itself when the mouse came back"
  tray_quit
  ended "quit from the tray with the window hidden"

  # 4: started hidden, no mouse.
  : >"$WORK/notifications.before"
  cp "$WORK/notifications" "$WORK/notifications.before"
  QT_QPA_PLATFORM=xcb "$VARLO" --simulate --trace --data-dir "$WORK/data" \
    --hidden --sim-absent --sim-plug 6 2>"$WORK/trace" &
  pid=$!
  icons=$((icons + 1)); tray_icon $icons
  until=$((SECONDS + 15))
  until [ "$(grep -c "No mouse found" "$WORK/notifications")" -gt \
          "$(grep -c "No mouse found" "$WORK/notifications.before")" ]; do
    [ "$SECONDS" -lt "$until" ] || fail "a hidden start without a mouse said nothing"
    sleep 0.1
  done
  visible && fail "a hidden start showed the window"
  grep -q " > 0c 01 20 " "$WORK/trace" && fail "a status request went out with no mouse there"
  # Plugged in: a first connection (the status read, what differs from the files sent).
  until=$((SECONDS + 20))
  until grep -q " > 0c 01 20 " "$WORK/trace"; do
    [ "$SECONDS" -lt "$until" ] || fail "the mouse plugged in later was not read"
    sleep 0.2
  done
  tray_quit
  ended "quit from the tray after a hidden start"
'
echo "a tap stays, the tray quits a shown window, an unplugged mouse is waited for and brought in line"
