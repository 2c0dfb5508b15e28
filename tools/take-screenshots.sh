#!/usr/bin/env bash
# Takes the pictures that the AppStream data shows in software centres (docs/screenshots):
# the hall, and level 1 with three items in the bar. Each runs the game in a window under a
# virtual X server, driven over --control with a fixed seed, so the same build takes the same
# pictures.
#
# Usage: tools/take-screenshots.sh [path/to/tripleheap]   (default: build/default/tripleheap)
# Needs xvfb-run (Debian: xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/default/tripleheap}
if [[ ! -x $game ]]; then
  echo "no game at $game: build it first (scripts/play.sh builds build/default)" >&2
  exit 2
fi
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (Debian: xvfb)" >&2; exit 2; }
out=docs/screenshots
mkdir -p "$out"
rm -f "$out/hall.png" "$out/level.png"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# A screen taller than the window's 1080 x 2248 shape, so the window keeps most of it. The
# texts in the Chinese the game shipped with, whatever the locale of the machine taking them.
shoot() {
  rm -rf "${data:?}"/*
  xvfb-run -a -s "-screen 0 1600x2600x24" "$game" --control --seed 3 --lang zh --data-dir "$data" >/dev/null 2>&1
}

# The hall shows 2 s after the main scene is in (frame 114).
printf '%s\n' '{"cmd":"step","frames":300}' \
  "{\"cmd\":\"screenshot\",\"file\":\"$out/hall.png\"}" '{"cmd":"quit"}' | shoot

# Seed 3 deals level 1 with these items uncovered: two greens and a blue go to the bar.
printf '%s\n' '{"cmd":"step","frames":300}' \
  '{"cmd":"click","path":"Main/Canvas/Normal/PanelHall/panel/Start"}' '{"cmd":"step","frames":240}' \
  '{"cmd":"tap","path":"Map1/Box/item17"}' '{"cmd":"step","frames":40}' \
  '{"cmd":"tap","path":"Map1/Box/item13"}' '{"cmd":"step","frames":40}' \
  '{"cmd":"tap","path":"Map1/Box/item3"}' '{"cmd":"step","frames":90}' \
  "{\"cmd\":\"screenshot\",\"file\":\"$out/level.png\"}" '{"cmd":"quit"}' | shoot

for picture in hall level; do
  [[ -s $out/$picture.png ]] || { echo "the $picture picture was not taken" >&2; exit 1; }
  echo "$out/$picture.png"
done
