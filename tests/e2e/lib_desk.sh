# What the desk checks share inside their session (sourced there, as $LIB_DESK): varloctl on the
# check's data folder, the reports on the virtual mouse's wire, and the time from a focus change
# to a report. The check sets DATA and TRACE and defines `fail` and `focus_window WINDOW` (how
# its desk gives a window the focus: a process id or an X window).

ctl() { "$(dirname "$VARLO")/varloctl" --data-dir "$DATA" "$@"; }
# Power-down reports of a time (minutes): each profile has its own, so the wire tells which
# profile the mouse was brought to.
power_reports() { grep -c " > 0c 01 0b 00 .. 01 .. 0$1 " "$TRACE" || true; }
reports() { grep -c " > " "$TRACE" || true; }
active() { ctl --json profile active | tr -dc 0-9; }

# Gives WINDOW the focus and prints the milliseconds until profile PROFILE (its power time
# MINUTES) reaches the mouse; fails after a second, or when the window holds another profile.
#   switch_ms WINDOW PROFILE MINUTES WHAT
switch_ms() {
  local window=$1 profile=$2 minutes=$3 what=$4 before start now
  before=$(power_reports "$minutes")
  start=$(date +%s%N)
  focus_window "$window"
  while [ "$(power_reports "$minutes")" -le "$before" ]; do
    now=$(date +%s%N)
    [ $((now - start)) -lt 1000000000 ] || fail "$what: no report of profile $profile within a second"
    sleep 0.005
  done
  now=$(date +%s%N)
  [ "$(active)" = "$profile" ] || fail "$what: the window holds profile $(active), not $profile"
  echo $(((now - start) / 1000000))
}

# Gives WINDOW the focus and prints the milliseconds until the first report of any kind.
#   first_report_ms WINDOW WHAT
first_report_ms() {
  local window=$1 what=$2 before start
  before=$(reports)
  start=$(date +%s%N)
  focus_window "$window"
  while [ "$(reports)" -le "$before" ]; do
    [ $(($(date +%s%N) - start)) -lt 1000000000 ] || fail "$what: no report within a second"
    sleep 0.005
  done
  echo $((($(date +%s%N) - start) / 1000000))
}

# Profiles 0 and 2 told apart on the wire (power times 6 and 4); with `buttons`, profile 2's
# first two buttons swapped too, so a switch's first report is the buttons'.
set_profiles_apart() {
  ctl profile active 2 >/dev/null && ctl set power=4 >/dev/null || fail "set failed"
  if [ "${1:-}" = buttons ]; then
    ctl set button.0=10,02,00 button.1=10,01,00 >/dev/null || fail "swapping the buttons failed"
  fi
  ctl profile active 0 >/dev/null || fail "the switch back failed"
}

# The profile stays while the program stays in front: for two seconds no report of the profile
# it would go back to (power time MINUTES). The display of the switch takes no focus, so nothing
# switches back and forth.
#   stays_on PROFILE MINUTES
stays_on() {
  local profile=$1 minutes=$2 before
  before=$(power_reports "$minutes")
  sleep 2
  [ "$(active)" = "$profile" ] && [ "$(power_reports "$minutes")" = "$before" ] ||
    fail "the profile went back and forth while the program stayed in front"
}
