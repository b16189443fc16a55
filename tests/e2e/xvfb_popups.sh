#!/usr/bin/env bash
# Menus in the real window under Xvfb close the way desktop menus do: Escape, a press on an
# empty part of the window (which sends nothing to the mouse), a second click on the control
# that opened them (the button box, "Profiles"), another program taking the focus, the window
# moved; a submenu goes with its menu.
set -euo pipefail
. "$(dirname "$0")/lib_window.sh"
window_check popups "$1" '
  start_varlo
  # Button reports (the battery is asked on its own every few seconds).
  reports() { grep -c " > 0c 01 04 " "$WORK/trace" || true; }
  before=$(reports)

  # Each row: how the menu of button 2 (with the multimedia submenu open) is dismissed.
  for way in escape empty-window box-again; do
    open_window 163 131 162 354
    at $((MX + 324)) $((MY + 340)); at $((MX + 324)) $((MY + 354))
    dialog 162 222
    case $way in
      escape) xdotool key Escape ;;
      empty-window) click 600 40 ;;
      box-again) click 163 131 ;;
    esac
    gone 162 222 "$way"
    gone 162 354 "$way"
    handled
    find_window 162 354 0 && fail "$way: the menu opened again"
  done

  # The profile panel: "Profiles" opens it and closes it again.
  open_window 70 710 230 177
  click 70 710
  gone 230 177 "profiles again"
  handled
  find_window 230 177 0 && fail "the profile panel opened again"

  # Another program takes the focus (where xmessage is installed): the menu goes.
  if command -v xmessage >/dev/null; then
    xmessage -geometry +1300+700 -name other "another program" &
    other=$!
    for _ in $(seq 50); do
      xid=$(xdotool search --onlyvisible --name "^other\$" 2>/dev/null | head -1 || true)
      [ -n "$xid" ] && break
      sleep 0.1
    done
    [ -n "$xid" ] || fail "xmessage did not appear"
    open_window 163 131 162 354
    xdotool windowfocus --sync "$xid"
    gone 162 354 "another program focused"
    kill "$other" 2>/dev/null || true
    wait "$other" 2>/dev/null || true
  fi

  # The window moved (as a window manager moves it by its title): the menu does not stay behind.
  open_window 163 131 162 354
  vid=$(xdotool search --onlyvisible --name "^Varlo\$" | head -1)
  xdotool windowmove --sync "$vid" $((MX + 30)) $((MY + 20))
  gone 162 354 "window moved"
  eval "$(xdotool getwindowgeometry --shell "$vid" | sed "s/^/W_/")"
  MX=$W_X
  MY=$W_Y

  [ "$(reports)" = "$before" ] || fail "a dismissed menu sent something to the mouse"
  kill -0 "$pid" || fail "varlo ended"
  close_varlo
'
echo "Escape, a press outside and the opener close menus and the profile panel"
