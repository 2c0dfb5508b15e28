#!/usr/bin/env bash
# A named pipe where the game reads a file of its data folder (the settings, the reward state,
# the SDK's settings and rankings, the fatal signal record) is refused at once with a message,
# as a broken file is: the run never waits on it and ends as usual.
#
# Usage: not_a_file.sh <tripleheap> <work folder>
set -uo pipefail
game=$1
work=$2
rm -rf "$work"
failures=0
for name in settings.json HB_Data_1.0.json sdk-host.json rankings.json crash/pending-signal.txt; do
  data="$work/${name//\//-}"
  mkdir -p "$(dirname "$data/$name")"
  mkfifo "$data/$name"
  # Nothing ever writes into the pipe: a run that waits on it is stopped here, not by CTest.
  timeout -s KILL 60 "$game" --headless --frames 240 --seed 1 --data-dir "$data" >/dev/null 2>"$data.log"
  rc=$?
  if [[ $rc -eq 137 ]]; then
    echo "FAILED: $name: the run waited on the named pipe"
    failures=$((failures + 1))
  elif [[ $rc -ne 0 ]]; then
    echo "FAILED: $name: exit status $rc"
    failures=$((failures + 1))
  elif ! grep "$(basename "$name")" "$data.log" | grep -q "not a regular file"; then
    echo "FAILED: $name: the run did not say that it is not a regular file"
    failures=$((failures + 1))
  fi
  if [[ $failures -gt 0 ]]; then
    cat "$data.log"
    exit 1
  fi
done
echo "named pipes in the data folder: each refused at once"
