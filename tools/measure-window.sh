#!/usr/bin/env bash
# Measures the game's window under a virtual X server: the time until the window is shown
# (polled every 20 ms), the resident memory 4 s after start, when it has settled, and the CPU
# of all its threads over the next 10 s while nothing is touched; once for the default start,
# once with the level-1 heap. Then the frames a second drawn while the bot plays level 1.
#
# Usage: tools/measure-window.sh [path/to/tripleheap]   (default: build/default/tripleheap)
# Needs xvfb-run, xwininfo and bc (Debian: xvfb, x11-utils, bc; scripts/deps.sh --tools installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/default/tripleheap}
if [[ ! -x $game ]]; then
  echo "no game at $game: build it first (scripts/play.sh builds build/default)" >&2
  exit 2
fi
for tool in xvfb-run xwininfo bc; do
  command -v $tool >/dev/null || { echo "$tool is missing: scripts/deps.sh --tools installs it" >&2; exit 2; }
done

# CPU time of every thread of a process so far, in nanoseconds.
cpu_ns() {
  cat /proc/$1/task/*/schedstat 2>/dev/null | awk '{sum += $1} END {printf "%.0f", sum}'
}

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
  # Idle is measured once the game has settled (the loading panel has gone and nothing
  # moves): the first half second that costs at most 5 ms of CPU, within 30 s of start.
  local settled="" before after
  before=$(cpu_ns $pid)
  for _ in $(seq 1 60); do
    sleep 0.5
    after=$(cpu_ns $pid)
    if (( after - before <= 5000000 )); then
      settled=$(echo "$(date +%s.%N) - $start" | bc)
      break
    fi
    before=$after
  done
  before=$(cpu_ns $pid)
  sleep 10
  after=$(cpu_ns $pid)
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  rm -rf "$data"
  local cpu
  cpu=$(echo "scale=4; ($after - $before) / 100000000" | bc)
  printf '%-14s window shown after %ss, resident %s MB after 4 s, settled after %ss, idle CPU %s %% over the next 10 s\n' \
    "$label" "${shown:-never}" "$rss" "${settled:-never}" "$cpu"
}

# Frames the window has shown, and repainted (wholly or where something changed), when the
# bot, playing level 1, is stopped after $1 seconds: "shown repainted".
frames_drawn_after() {
  local data
  data=$(mktemp -d)
  printf '{"CurLevel": 1, "ToDate": %s, "ToDay": %s, "MyBest": 1}\n' "$(date +%Y%m%d)" "$(date +%-d)" >"$data/settings.json"
  "$game" --autoplay --seed 5 --verbose --data-dir "$data" >/dev/null 2>"$data/log" &
  local pid=$!
  sleep "$1"
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  sed -n 's/.*frames drawn \([0-9]*\) (\([0-9]*\) whole, \([0-9]*\) in part).*/\1 \2 \3/p' "$data/log" |
    awk '{print $1, $2 + $3}'
  rm -rf "$data"
}

# The bot plays level 1 at play speed: the frames of its seconds 10 to 20, items flying.
# A frame in which nothing moved is shown again without being painted; the second figure
# counts only the painted ones.
measure_play() {
  local early late
  read -r early_shown early_painted <<<"$(frames_drawn_after 10)"
  read -r late_shown late_painted <<<"$(frames_drawn_after 20)"
  if [[ -z ${early_shown:-} || -z ${late_shown:-} ]]; then
    echo "level 1 in play: the game did not say how many frames it drew"
    return
  fi
  printf '%-14s %s frames a second shown, %s of them with something to repaint, while the bot plays (seconds 10 to 20)\n' \
    "level 1 in play" "$(((late_shown - early_shown) / 10))" "$(((late_painted - early_painted) / 10))"
}

if [[ ${MEASURE_INSIDE:-} == 1 ]]; then
  measure "default start" "$game"
  measure "level-1 heap" "$game" --view-map 2
  measure_play
  exit 0
fi
MEASURE_INSIDE=1 exec xvfb-run -a -s "-screen 0 1200x2400x24" "$0" "$game"
