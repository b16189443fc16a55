# Seals a desk check from the developer's own desktop: a private session bus of the check's own
# configuration (no service files, so nothing installed is started on demand), its own HOME and
# XDG folders, and only the display the check starts. Source it, then run
#   sealed DIR [VAR=value...] -- command...
# DIR holds the folders and the bus's configuration. As root, SEAL_USER (a user name) runs the
# command as that user, with DIR handed to it (compositors that refuse root: sway).

# A bus daemon's configuration: TYPE (session or system), listening at ADDRESS, open to the
# check's own processes, with no service files (nothing is started on demand).
bus_config() {
  cat <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$1</type>
  <keep_umask/>
  <listen>$2</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
}

sealed() {
  local dir=$1 vars=()
  shift
  while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do vars+=("$1"); shift; done
  shift
  mkdir -p "$dir/home" "$dir/config" "$dir/cache" "$dir/share" "$dir/runtime" "$dir/bus"
  chmod 700 "$dir/runtime"
  bus_config session "unix:dir=$dir/bus" >"$dir/session.conf"
  # The sanitizers' settings of a sanitizer run go in (its suppressions among them).
  local name
  for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS TSAN_OPTIONS; do
    [ -n "${!name:-}" ] && vars=("$name=${!name}" "${vars[@]}")
  done
  local as=()
  if [ -n "${SEAL_USER:-}" ] && [ "$(id -u)" = 0 ]; then
    chown -R "$SEAL_USER" "$dir"
    as=(setpriv --reuid="$SEAL_USER" --regid="$(id -g "$SEAL_USER")" --clear-groups)
  fi
  "${as[@]}" env -i PATH="/usr/local/bin:/usr/bin:/bin" LANG=C.UTF-8 HOME="$dir/home" \
    XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" XDG_DATA_HOME="$dir/share" \
    XDG_RUNTIME_DIR="$dir/runtime" XDG_DATA_DIRS=/usr/share XDG_CONFIG_DIRS=/etc/xdg \
    "${vars[@]}" dbus-run-session --config-file="$dir/session.conf" -- "$@"
}
