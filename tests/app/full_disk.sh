#!/usr/bin/env bash
# The data folder's file system fills up under a headless run: the saved files keep what they
# held, no temporary file is left, the run says which file could not be written and why, and
# its exit status says that progress was lost. The full file system is a small tmpfs, mounted
# in a mount namespace of the test's own.
#
# Usage: full_disk.sh <tripleheap> <work folder>
set -uo pipefail
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work/seed" "$work/full"

# A first run leaves the files a player has, the day's levels still to play.
if ! "$game" --headless --frames 240 --data-dir "$work/seed" >"$work/seed.log" 2>&1; then
  echo "FAILED: the first run, on a disk with room, failed:"
  cat "$work/seed.log"
  exit 1
fi
for f in settings.json HB_Data_1.0.json; do
  [[ -s $work/seed/$f ]] || { echo "FAILED: the first run left no $f"; exit 1; }
done

if ! unshare -rm true 2>/dev/null; then
  echo "SKIPPED: no mount namespace can be made here (unshare -rm), so no small file system to fill"
  exit 77
fi

export game work
unshare -rm bash -c '
  set -uo pipefail
  mount -t tmpfs -o size=256k tmpfs "$work/full" || { echo "SKIPPED: tmpfs cannot be mounted"; exit 77; }
  mkdir "$work/full/data"
  cp -a "$work/seed/." "$work/full/data/"
  # Every block taken: the next write of any size fails.
  dd if=/dev/zero of="$work/full/filler" bs=4k >/dev/null 2>&1
  head -c 4096 /dev/zero >>"$work/full/filler" 2>/dev/null
  "$game" --headless --autoplay --seed 4 --data-dir "$work/full/data" >"$work/full.log" 2>&1
  rc=$?
  failures=0
  fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
  [[ $rc -ne 0 ]] || fail "the run exited with 0 although nothing could be saved"
  grep -q "No space left on device" "$work/full.log" || fail "the run did not say the disk was full"
  grep -Eq "cannot write [^ ]*(settings|HB_Data_1\.0)\.json" "$work/full.log" || fail "the run did not name the file it could not write"
  for f in settings.json HB_Data_1.0.json; do
    cmp -s "$work/seed/$f" "$work/full/data/$f" || fail "$f changed on the full disk"
  done
  left=$(find "$work/full/data" -name "*.tmp" | head -1)
  [[ -z $left ]] || fail "a temporary file was left behind: $left"
  if [[ $failures -gt 0 ]]; then
    echo "--- the run said:"
    tail -40 "$work/full.log"
    exit 1
  fi
  echo "full disk: the saved files are as they were, and the run said why it could not save"
'
