#!/usr/bin/env bash
# A data folder that cannot be written: a headless run of a minute plays on, says at the start
# that progress will not be saved and why (again at most once a minute), says little else (at most 5 lines on stderr in all: no
# line per lost SDK log line, no exception report per failed save) and exits with status 1.
# Checked on an empty folder and on one a first run filled, at the game's step and at an exact
# binary one. The folder is a read-only bind mount in a mount namespace of the test's own, which
# holds for root too; without one, a folder without write permission does for anyone but root.
#
# Usage: unwritable_data.sh <tripleheap> <work folder>
set -uo pipefail
game=$1
work=$2
rm -rf "$work"
mkdir -p "$work/empty" "$work/played"
if ! "$game" --headless --frames 240 --data-dir "$work/played" >"$work/first.log" 2>&1; then
  echo "FAILED: the first run, in a folder that can be written, failed:"
  cat "$work/first.log"
  exit 1
fi

if unshare -rm true 2>/dev/null; then
  # run <folder> <args...>: the game with <folder> read-only to it.
  run() {
    local folder=$1
    shift
    unshare -rm bash -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' \
      bash "$folder" "$game" "$@" --data-dir "$folder"
  }
elif [[ $(id -u) -ne 0 ]]; then
  run() {
    local folder=$1
    shift
    chmod 0555 "$folder"
    "$game" "$@" --data-dir "$folder"
    local rc=$?
    chmod 0755 "$folder"
    return $rc
  }
else
  echo "SKIPPED: run as root without a mount namespace (unshare -rm), no folder can be made that root cannot write"
  exit 77
fi

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
for folder in empty played; do
  for timing in "0.016666666666666666 3600" "0.015625 3840"; do
    read -r step frames <<<"$timing"
    log="$work/$folder-$frames.log"
    run "$work/$folder" --headless --step "$step" --frames "$frames" --seed 2 >/dev/null 2>"$log"
    rc=$?
    what="$folder folder, step $step"
    [[ $rc -eq 1 ]] || fail "$what: exit status $rc, not 1"
    lines=$(wc -l <"$log")
    [[ $lines -le 5 ]] || fail "$what: $lines lines on stderr in a minute"
    # At the start, and once more at most when the minute is full.
    told=$(grep -c "progress will not be saved" "$log")
    [[ $told -ge 1 && $told -le 2 ]] || fail "$what: said $told times that progress will not be saved"
    grep -m1 "progress will not be saved" "$log" |
      grep -Eq "cannot write [^ ]*/$folder: (Read-only file system|Permission denied); progress will not be saved" ||
      fail "$what: did not say first which folder cannot be written and why"
    grep -q "progress was not saved" "$log" || fail "$what: did not say at the end that progress was not saved"
    if grep -Eqi "exception|ReportException" "$log"; then fail "$what: a failed save became an exception report"; fi
    if [[ $failures -gt 0 ]]; then
      echo "--- $what, stderr:"
      cat "$log"
      exit 1
    fi
  done
done
echo "unwritable data folder: said once why nothing is saved, in at most 5 lines a minute"
