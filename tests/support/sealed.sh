#!/usr/bin/env bash
# A test's own environment, sealed from the machine it runs on: its own HOME and XDG folders
# (config, data, cache, state, runtime; the default data folder lies inside them), no display,
# desktop session or accessibility bus of the user's, and a session bus of its own that starts
# nothing the machine has installed (session-bus.conf) or none at all. Without a bus the
# address points nowhere, so no library autolaunches one (dbus-launch of dbus-x11 would start
# the machine's notification daemon on the test's display).
#
#   sealed.sh [--bus] COMMAND [ARG...]   runs COMMAND sealed; ctest runs every test this way
#   . sealed.sh; sealed [--bus] "$@"     at the top of a script: runs the script again sealed,
#                                        unless it already runs so (as under ctest)
# With --bus and dbus-run-session installed, VARLO_PRIVATE_BUS=1 says the bus is there.

SEALED_SH=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/sealed.sh

sealed() {
  local bus=""
  if [ "${1:-}" = "--bus" ]; then
    bus=1
    shift
  fi
  if [ -n "${VARLO_SEALED:-}" ] && { [ -z "$bus" ] || [ -n "${VARLO_SEALED_BUS:-}" ]; }; then
    return 0
  fi
  exec "$SEALED_SH" ${bus:+--bus} "$0" "$@"
}

seal_environment() {
  local root
  root=$(mktemp -d "${TMPDIR:-/tmp}/varlo-sealed.XXXXXXXX")
  mkdir -p "$root/home" "$root/config" "$root/data" "$root/cache" "$root/state" "$root/runtime"
  chmod 700 "$root/runtime"
  export HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data"
  export XDG_CACHE_HOME="$root/cache" XDG_STATE_HOME="$root/state" XDG_RUNTIME_DIR="$root/runtime"
  unset VARLO_DATA_DIR VARLO_PRIVATE_BUS VARLO_SEALED_BUS
  unset DISPLAY WAYLAND_DISPLAY XAUTHORITY SWAYSOCK I3SOCK HYPRLAND_INSTANCE_SIGNATURE
  unset DBUS_SESSION_BUS_PID DBUS_SESSION_BUS_WINDOWID DBUS_STARTER_ADDRESS DBUS_STARTER_BUS_TYPE
  unset AT_SPI_BUS_ADDRESS QT_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON NO_AT_BRIDGE
  unset XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP XDG_SESSION_TYPE XDG_SESSION_ID DESKTOP_SESSION
  unset KDE_FULL_SESSION KDE_SESSION_VERSION GNOME_DESKTOP_SESSION_ID GNOME_SETUP_DISPLAY
  unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
  unset QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI QT_IM_MODULE XMODIFIERS
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$root/runtime/no-bus"
  export VARLO_SEALED="$root"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -u
  bus=""
  if [ "${1:-}" = "--bus" ]; then
    bus=1
    shift
  fi
  [ $# -gt 0 ] || { echo "usage: sealed.sh [--bus] COMMAND [ARG...]" >&2; exit 2; }
  seal_environment
  status=0
  if [ -n "$bus" ]; then
    export VARLO_SEALED_BUS=1
    if command -v dbus-run-session >/dev/null; then
      VARLO_PRIVATE_BUS=1 dbus-run-session \
        --config-file="$(dirname "$SEALED_SH")/session-bus.conf" -- "$@" || status=$?
    else
      "$@" || status=$?
    fi
  else
    "$@" || status=$?
  fi
  rm -rf "$VARLO_SEALED" 2>/dev/null || true
  exit "$status"
fi
