#!/usr/bin/env bash
# varloctl beside the real window under Xvfb: set, a profile switch and an import go through the
# window that owns the folder. Each reaches the window's virtual mouse (its trace), the window's
# page (the power panel shows what a fresh start on the saved files shows) and the files once the
# window has closed.
set -euo pipefail
. "$(dirname "$0")/lib_window.sh"
window_check varloctl "$1" '
  ctl() { (cd "$WORK" && "$(dirname "$VARLO")/varloctl" --data-dir "$WORK/data" "$@"); }
  # The power panel of the left column, as the screen shows it.
  panel() { "$SHOT" "$WORK/$1.png" $((MX + 30)) $((MY + 545)) 240 115 || fail "no screenshot"; }
  power_reports() { grep -c " > 0c 01 0b 00 .. 01 .. 0$1 " "$WORK/trace" || true; }

  start_varlo
  ctl set power=3 || fail "set failed"
  [ "$(power_reports 3)" = 1 ] || fail "the mouse did not get 3 minutes"
  ctl profile export 0 p0.psf || fail "export failed"
  ctl profile active 1 || fail "the switch failed"
  [ "$(power_reports 6)" -ge 1 ] || fail "the switch did not bring the power time in line"
  ctl profile import 1 p0.psf || fail "the import failed"
  [ "$(power_reports 3)" = 2 ] || fail "the import into the active profile did not reach the mouse"
  [ "$(ctl --json profile active)" = "{\"active\":1}" ] || fail "the window does not hold profile 1"
  handled
  panel running
  close_varlo

  # A fresh start on the saved files shows the same panel.
  start_varlo
  panel fresh
  cmp -s "$WORK/running.png" "$WORK/fresh.png" || fail "the page did not show the imported profile"
  close_varlo
'
config=$(iconv -f UTF-16LE -t UTF-8 "$work/data/config/config.ini")
grep -q "CurrentProfile=1" <<<"$config" || { echo "config.ini lost the switch"; exit 1; }
profile=$(iconv -f UTF-16LE -t UTF-8 "$work/data/config/default1.psf")
grep -q "PowerDownTime=3" <<<"$profile" || { echo "profile 1 lost the import"; exit 1; }
echo "set, switch and import went through the window: on the wire, on the page and in the files"
