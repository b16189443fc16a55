# What the real-window checks share: an environment sealed from the machine (support/sealed.sh;
# a script that wants a session bus of its own sets SEALED_BUS=1 before sourcing this file),
# running a check in its own Xvfb, and inside it starting varlo on the virtual mouse, pointer and
# clicks at design points of the main window, dialogs and menus found by their size, the
# progress dialog waited out, and the end. Every wait is for an event (a window that comes or
# goes, the keyboard focus, the window's answer to a ping once it has handled what came before,
# a line of the trace), each with a limit that only a hung program reaches.
# A failure says why and leaves a screenshot in build/gallery/NAME-failure.png.
. "$(dirname "${BASH_SOURCE[0]}")/../support/sealed.sh"
sealed ${SEALED_BUS:+--bus} "$@"

pid=""
MARK=0

# The window log: started before anything shows, read by `quiet`.
watch_windows() {
  local until=$((SECONDS + 10))
  "$EVENTS" >"$WORK/events" &
  until grep -q "^ready" "$WORK/events" 2>/dev/null; do
    [ "$SECONDS" -lt "$until" ] || fail "window_events did not start"
    sleep 0.05
  done
}
# What the window log holds so far; `quiet` looks at what comes after the last mark.
mark() { MARK=$(wc -l <"$WORK/events"); }

# Runs SCRIPT in a new Xvfb with this file sourced and VARLO and WORK (a scratch folder, kept
# with KEEP=1) set; `work` names the folder afterwards. Every window that maps or goes is
# written to $WORK/events from the start (window_events). Without xvfb-run, xdotool or the X
# helpers (window_ping, window_events: built beside varlo where xcb is) the check is skipped (77).
window_check() {
  local name=$1 varlo=$2 script=$3 bin
  if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
    echo "xvfb-run or xdotool missing"
    exit 77
  fi
  work=$(mktemp -d)
  trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
  bin=$(cd "$(dirname "$varlo")" && pwd)
  [ -x "$bin/window_ping" ] && [ -x "$bin/window_events" ] || { echo "window_ping or window_events missing"; exit 77; }
  export VARLO="$varlo" WORK="$work" LIB="${BASH_SOURCE[0]}" PING="$bin/window_ping"
  export EVENTS="$bin/window_events"
  export SHOT="${SHOT:-$bin/screenshot}" SHOT_OUT="${SHOT_OUT:-$bin/../gallery/$name-failure.png}"
  xvfb-run -a -s "-screen 0 1600x900x24" bash -c "set -u; . \"\$LIB\"; watch_windows; $script"
}
fail() {
  echo "$1"
  if [ -n "${SHOT:-}" ] && [ -x "$SHOT" ]; then "$SHOT" "$SHOT_OUT" 2>/dev/null || true; fi
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  exit 1
}

# Starts varlo and sets MX, MY (its client origin) once it has handled its first events. Xvfb
# now and then refuses a client while it starts: a start that ends so is tried again.
start_varlo() {
  local wid="" attempt until
  for attempt in 1 2 3; do
    QT_QPA_PLATFORM=xcb "$VARLO" --simulate --trace --data-dir "$WORK/data" "$@" \
      2>"$WORK/trace" &
    pid=$!
    until=$((SECONDS + 40))
    while [ "$SECONDS" -lt "$until" ]; do
      wid=$(xdotool search --onlyvisible --name "^Varlo\$" 2>/dev/null | head -1 || true)
      [ -n "$wid" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -n "$wid" ] && break
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -n "$wid" ] || fail "the window did not appear"
  MAIN_ID=$wid
  handled
  mark
  eval "$(xdotool getwindowgeometry --shell "$wid" | sed "s/^/W_/")"
  MX=$W_X
  MY=$W_Y
}

# Once varlo has handled every event sent to it so far (its windows answer a ping in order).
handled() { "$PING" "$MAIN_ID" || fail "varlo did not answer"; }
at() {
  mark
  # --sync waits for a move, and xdotool waits 15 s for one that is not needed.
  eval "$(xdotool getmouselocation --shell | sed "s/^/P_/")"
  [ "$P_X" = $(($1)) ] && [ "$P_Y" = $(($2)) ] || xdotool mousemove --sync $(($1)) $(($2))
  handled
}
click() { at $((MX + $1)) $((MY + $2)); xdotool click "${3:-1}"; handled; }
inside() { at $((DX + $1)) $((DY + $2)); xdotool click 1; handled; }
# Once window ID has the keyboard focus (keys typed next go to it), within 8 s.
focused() {
  local until=$((SECONDS + 8))
  until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; do
    [ "$SECONDS" -lt "$until" ] || fail "window $1 did not get the keyboard focus"
    sleep 0.05
  done
  handled
}

# The newest visible window of a size (a dialog or a menu) within SECONDS, as DX, DY, DID.
find_window() {
  local until=$((SECONDS + ${3:-5})) w
  while :; do
    for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
      eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null | sed "s/^/G_/")"
      if [ "${G_WIDTH:-}" = "$1" ] && [ "${G_HEIGHT:-}" = "$2" ]; then
        DX=$G_X
        DY=$G_Y
        DID=$w
        return 0
      fi
    done
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}
dialog() { find_window "$1" "$2" 8 || fail "no $1 x $2 window appeared"; }
# Once no visible window of a size is left, within 8 s; WHY names the step on failure.
gone() {
  local until=$((SECONDS + 8))
  while find_window "$1" "$2" 0; do
    [ "$SECONDS" -lt "$until" ] || fail "${3:+$3: }the $1 x $2 window stayed"
    sleep 0.1
  done
}
# A click that opens a window of a size; on a loaded machine a click can be lost while the
# window is busy, so it is made once more (and said) before giving up.
open_window() {
  click "$1" "$2"
  if ! find_window "$3" "$4" 4; then
    echo "(no $3 x $4 window after the click at $1,$2: clicking again)" >&2
    click "$1" "$2"
    dialog "$3" "$4"
  fi
}

# A visible window whose title matches, within 10 s (the desktop's file dialog), once it has
# the keyboard focus.
titled() {
  local until=$((SECONDS + 10)) id=""
  until id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ]; do
    [ "$SECONDS" -lt "$until" ] || fail "no window titled \"$1\" appeared"
    sleep 0.1
  done
  focused "$id"
}

# The progress dialog follows every change sent to the mouse and shows only briefly: waits until
# the window log has one mapped since the last mark (the pointer move or start before the
# change) and gone again. It takes no input (a click made while it shows reaches the main
# window). The dialog that made the change (DID: the DPI value dialog has the same size) does
# not count.
quiet() {
  local until=$((SECONDS + 10)) skip="" found=""
  [ -n "${DID:-}" ] && skip=$(printf "0x%x" "$DID")
  until found=$(awk -v from="$MARK" -v skip="$skip" 'NR > from && $1 == "map" && $3 == 429 &&
      $4 == 140 && $2 != skip { print NR, $2; exit }' "$WORK/events") && [ -n "$found" ]; do
    [ "$SECONDS" -lt "$until" ] || fail "no progress dialog after a change"
    sleep 0.05
  done
  until=$((SECONDS + 20))
  until awk -v from="${found% *}" -v id="${found#* }" 'NR > from && $2 == id &&
      ($1 == "unmap" || $1 == "destroy") { gone = 1 } END { exit !gone }' "$WORK/events"; do
    [ "$SECONDS" -lt "$until" ] || fail "the progress dialog stayed"
    sleep 0.05
  done
  handled
}

# Once NAME has an owner on the check's session bus, within 10 s.
bus_name() {
  local until=$((SECONDS + 10))
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q "boolean true"; do
    [ "$SECONDS" -lt "$until" ] || fail "nothing took $1 on the session bus"
    sleep 0.1
  done
}

# The close button: without a notification area it saves and ends the program.
close_varlo() {
  at $((MX + 1099)) $((MY + 19))
  xdotool click 1
  for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  fail "varlo did not end"
}
