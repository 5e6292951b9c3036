#!/usr/bin/env bash
# Runs glintra and two desktop games of the same kind (Debian's klickety and swell-foop,
# installed here when missing) the same way under one Xvfb with Mesa's software GL, and
# prints for each: CPU per second of wall time (utime + stime, share of one core) with the
# window left alone for 10 s, then with a click every 200 ms for 10 s in the middle of the
# window, and the anonymous memory after each phase.
#   bench/peers.sh [BUILD_DIR]      (prefix with `taskset -c 0,1` to pin to two cores)
set -euo pipefail
# The peers are desktop programs that want a session bus.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-run-session >/dev/null; then
  exec dbus-run-session -- "$0" "$@" 2>/dev/null
fi
BUILD=${1:-build}
SECS=${SECS:-10}
need=()
for p in klickety swell-foop xdotool xvfb; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${need[@]}" >/dev/null
fi

DISPLAY_NUM=${DISPLAY_NUM:-93}
Xvfb :$DISPLAY_NUM -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true' EXIT
export DISPLAY=:$DISPLAY_NUM
sleep 1
TICK=$(getconf CLK_TCK)
DATA=$(mktemp -d)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
anon_mib() { awk '/^Anonymous:/{printf "%.1f", $2 / 1024}' "/proc/$1/smaps_rollup"; }

measure() {  # name command...
  local name=$1; shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep 4
  local win
  win=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1 || true)
  local t0 t1 t2
  t0=$(cpu_ticks "$pid"); sleep "$SECS"; t1=$(cpu_ticks "$pid")
  local idleMem; idleMem=$(anon_mib "$pid")
  if [ -n "$win" ]; then
    eval "$(xdotool getwindowgeometry --shell "$win")"
    local cx=$((X + WIDTH / 2)) cy=$((Y + HEIGHT / 2))
  fi
  local n=$((SECS * 5))
  for ((i = 0; i < n; i++)); do
    if [ -n "$win" ]; then xdotool mousemove $((cx + (i % 5) * 20 - 40)) $((cy + (i % 7) * 20 - 60)) click 1; fi
    sleep 0.2
  done
  t2=$(cpu_ticks "$pid")
  printf "%-12s idle %5.1f%%  %5s MiB   clicks %5.1f%%  %5s MiB\n" "$name" \
    "$(echo "($t1 - $t0) * 100 / ($SECS * $TICK)" | bc -l)" "$idleMem" \
    "$(echo "($t2 - $t1) * 100 / ($SECS * $TICK)" | bc -l)" "$(anon_mib "$pid")"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

measure glintra "$BUILD/glintra" --data-dir "$DATA/" --frame-size 550x976 --start classic
measure klickety /usr/games/klickety
measure swell-foop /usr/games/swell-foop
rm -rf "$DATA"
