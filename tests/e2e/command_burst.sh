#!/usr/bin/env bash
# Many varloctl commands at once through the real window that owns the folder, more than it
# keeps connections for: none is dropped, each is answered (done, or "busy" with the reason and
# exit status 1), and the last value reaches the mouse, the window's files and a fresh varloctl.
#   command_burst.sh VARLOCTL VARLO [COMMANDS]
set -euo pipefail
varloctl="$1"
varlo="$2"
count="${3:-40}"
work=$(mktemp -d)
owner=""
cleanup() {
  if [ -n "$owner" ]; then kill "$owner" 2>/dev/null || true; wait "$owner" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/run" "$work/answers"
chmod 700 "$work/run"
export HOME="$work/home" XDG_RUNTIME_DIR="$work/run" XDG_CONFIG_HOME="$work/home/.config"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus" QT_QPA_PLATFORM=offscreen
unset VARLO_DATA_DIR DISPLAY WAYLAND_DISPLAY
data="$work/data"
ctl() { "$varloctl" --data-dir "$data" "$@"; }
power() { ctl profile show | grep "^PowerDownTime=" || true; }
fail() {
  echo "$1"
  exit 1
}

"$varlo" --simulate --trace --data-dir "$data" 2>"$work/trace" &
owner=$!
for _ in $(seq 300); do
  compgen -G "$work/run/varlo/*.sock" >/dev/null && break
  kill -0 "$owner" 2>/dev/null || fail "the window ended at its start"
  sleep 0.1
done
compgen -G "$work/run/varlo/*.sock" >/dev/null || fail "the window never listened"
# The start's own reports are out before the burst.
ctl status >/dev/null || fail "the window did not answer a first command"

pids=()
for i in $(seq "$count"); do
  (
    status=0
    ctl set "power=$((1 + i % 9))" >"$work/answers/$i.out" 2>"$work/answers/$i.err" || status=$?
    echo "$status" >"$work/answers/$i.status"
  ) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

done_count=0
busy=0
for i in $(seq "$count"); do
  status=$(cat "$work/answers/$i.status")
  err=$(cat "$work/answers/$i.err")
  if [ "$status" = 0 ] && [ -z "$err" ]; then
    done_count=$((done_count + 1))
  elif [ "$status" = 1 ] && grep -q "is busy: .*nothing was done" <<<"$err"; then
    busy=$((busy + 1))
  else
    fail "command $i: exit status $status, said: ${err:-nothing}"
  fi
done
[ "$done_count" -ge 1 ] || fail "no command of the burst was carried out"
kill -0 "$owner" 2>/dev/null || fail "the window ended during the burst"

# One more after the burst: its value is the last on the wire and in the files.
ctl set power=7 || fail "the set after the burst failed"
last=$(grep " > 0c 01 0b 00 " "$work/trace" | tail -1 | awk '{print $10}')
[ "$last" = 07 ] || fail "the mouse's last power report holds $last, not 07"
[ "$(power)" = PowerDownTime=7 ] || fail "the window holds $(power)"
kill "$owner"
wait "$owner" || true
owner=""
# A fresh varloctl, no window: the files hold it.
[ "$(power)" = PowerDownTime=7 ] || fail "the files hold $(power)"
echo "$count commands at once: $done_count done, $busy answered busy, none dropped; the last" \
  "value on the mouse and in the files"
