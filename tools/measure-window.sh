#!/usr/bin/env bash
# Measures the game's window under a virtual X server: the time until the window is shown
# (polled every 20 ms), the resident memory 4 s after start, and the CPU used over the next
# 10 s while nothing is touched. Once for the default start, once with the level-1 heap.
#
# Usage: tools/measure-window.sh [path/to/tripleheap]   (default: build/default/tripleheap)
# Needs xvfb-run, xwininfo and bc (Debian: xvfb, x11-utils, bc).
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/default/tripleheap}
if [[ ! -x $game ]]; then
  echo "no game at $game: build it first (scripts/play.sh builds build/default)" >&2
  exit 2
fi
for tool in xvfb-run xwininfo bc; do
  command -v $tool >/dev/null || { echo "$tool is missing (Debian: xvfb, x11-utils, bc)" >&2; exit 2; }
done

# Runs inside the virtual display: one measurement, one line.
measure() {
  local label=$1
  shift
  local data
  data=$(mktemp -d)
  local start
  start=$(date +%s.%N)
  "$@" --data-dir "$data" >/dev/null 2>&1 &
  local pid=$!
  local shown=""
  for _ in $(seq 1 500); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Triple Heap"'; then
      shown=$(echo "$(date +%s.%N) - $start" | bc)
      break
    fi
    sleep 0.02
  done
  sleep "$(echo "4 - ($(date +%s.%N) - $start)" | bc | sed 's/^-.*/0/')"
  local rss
  rss=$(awk '/VmRSS/ {printf "%.0f", $2 / 1024}' /proc/$pid/status)
  local tick
  tick=$(getconf CLK_TCK)
  local before after
  before=$(awk '{print $14 + $15}' /proc/$pid/stat)
  sleep 10
  after=$(awk '{print $14 + $15}' /proc/$pid/stat)
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  rm -rf "$data"
  local cpu
  cpu=$(echo "scale=2; ($after - $before) * 100 / $tick / 10" | bc)
  printf '%-14s window shown after %ss, resident %s MB after 4 s, idle CPU %s %% over 10 s\n' \
    "$label" "${shown:-never}" "$rss" "$cpu"
}

if [[ ${MEASURE_INSIDE:-} == 1 ]]; then
  measure "default start" "$game"
  measure "level-1 heap" "$game" --view-map 2
  exit 0
fi
MEASURE_INSIDE=1 exec xvfb-run -a -s "-screen 0 1200x2400x24" "$0" "$game"
