#!/usr/bin/env bash
# Another program edits Varlo's files while varloctl commands run beside it, with a window owning
# the folder and without one. Each round starts a command and, at a random moment of its run
# (before it, in the first rounds), the other program's edit of one file; once both are done the
# edit must still be there: in the file, or in a copy kept beside it (.theirs). Prints the edits
# lost per row; any loss fails the check (MEASURE=1 only reports).
#   concurrent_edits.sh VARLOCTL VARLO [ROUNDS]
# ROWS="set macro-save" runs only those rows, WINDOW_ONLY=1 only through the window.
set -euo pipefail
varloctl="$1"
varlo="$2"
rounds="${3:-12}"
other="$(dirname "$0")/other_program.py"
work=$(mktemp -d)
owner=""
cleanup() {
  if [ -n "$owner" ]; then kill "$owner" 2>/dev/null || true; wait "$owner" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# Sealed: a home, runtime folder and (absent) session bus of the check's own.
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" QT_QPA_PLATFORM=offscreen
unset VARLO_DATA_DIR DISPLAY WAYLAND_DISPLAY
data="$work/data"
config="$data/config"
ctl() { "$varloctl" --data-dir "$data" "$@"; }

ctl init >/dev/null
"$other" library "$config/MacroLibraryFile.mlf"
ctl profile export 2 "$work/import.psf" >/dev/null

microseconds() { local t=${EPOCHREALTIME/./}; echo $((10#$t)); }
# The command of a row: ROW ROUND -> arguments.
row_command() {
  case $1 in
    set) echo --simulate set "power=$((1 + $2 % 9))" ;;
    set-config) echo --simulate set "dpi.color.0=$(printf '%06X' $((($2 * 7919) % 16777216)))" ;;
    import) echo profile import 1 "$work/import.psf" ;;
    import-config) echo profile import 1 "$work/import.psf" ;;
    active) echo --simulate profile active $(($2 % 2 == 0 ? 1 : 0)) ;;
    programs) echo profile programs 1 set 0 "game$2.exe" ;;
    reset) echo --simulate reset ;;
    macro-import)
      "$other" macro "$work/m$phase$2.mkf" "Imported$phase$2"
      # Each phase into a folder of its own: 60 items fit in one.
      echo macro import "$work/m$phase$2.mkf" $([ "$phase" = window ] && echo 0)
      ;;
    macro-save) echo macro save ;;
  esac
}
row_file() {
  case $1 in
    set-config | import-config | active) echo "$config/config.ini" ;;
    macro-import | macro-save) echo "$config/MacroLibraryFile.mlf" ;;
    *) echo "$config/default3.psf" ;;
  esac
}

# The other program runs all along; each round tells it when to edit.
coproc EDITOR { "$other" serve; }
failed=0
declare -A last_marker
# Runs ROUNDS rounds of a row and prints its count.
run_row() {
  local where=$1 row=$2 file span start round delay lost=0 status
  file=$(row_file "$row")
  # shellcheck disable=SC2046
  set -- $(row_command "$row" 0)
  start=$(microseconds)
  ctl "$@" >/dev/null 2>&1 || true
  span=$(($(microseconds) - start))
  for ((round = 1; round <= rounds; round++)); do
    local marker="E${row//-/}${where}${round}x"
    if ((round <= 3)); then
      "$other" edit "$file" "$marker"
      # shellcheck disable=SC2046
      ctl $(row_command "$row" "$round") >"$work/out" 2>&1 || true
    else
      delay=$(((RANDOM * 32768 + RANDOM) % span))
      # shellcheck disable=SC2046
      set -- $(row_command "$row" "$round")
      echo "$file $marker $(printf '%d.%06d' $((delay / 1000000)) $((delay % 1000000)))" \
        >&"${EDITOR[1]}"
      ctl "$@" >"$work/out" 2>&1 || true
      read -r -u "${EDITOR[0]}" _
    fi
    "$other" kept "$file" "$marker" || lost=$((lost + 1))
    last_marker[$file]=$marker
  done
  printf '%-8s %-14s lost %d of %d edits of %s\n' "$where" "$row" "$lost" "$rounds" \
    "$(basename "$file")"
  ((lost == 0)) || failed=1
}

read -r -a rows <<<"${ROWS:-set set-config import import-config active programs reset macro-import macro-save}"
phase=alone
if [ "${WINDOW_ONLY:-}" != 1 ]; then
  for row in "${rows[@]}"; do run_row alone "$row"; done
fi

"$varlo" --simulate --data-dir "$data" 2>"$work/window.log" &
owner=$!
for _ in $(seq 200); do
  compgen -G "$work/run/varlo/*.sock" >/dev/null && break
  kill -0 "$owner" 2>/dev/null || { cat "$work/window.log"; exit 1; }
  sleep 0.05
done
phase=window
for row in "${rows[@]}"; do run_row window "$row"; done
kill "$owner"
wait "$owner" || true
owner=""
# The window's last save on its way out overwrote nothing either.
for file in "${!last_marker[@]}"; do
  if ! "$other" kept "$file" "${last_marker[$file]}"; then
    echo "the window's save on its way out lost the last edit of $(basename "$file")"
    failed=1
  fi
done
if [ "${MEASURE:-}" = 1 ]; then exit 0; fi
exit "$failed"
