#!/usr/bin/env bash
# Copies a native build's asset folder for the page: each WAV sound becomes Ogg Vorbis, which
# browsers decode, at a fraction of the size. Without oggenc (Debian: vorbis-tools) the WAV
# files stay as they are.
set -euo pipefail
from=$1
to=$2
rm -rf "$to.staging"
cp -r "$from" "$to.staging"
find "$to.staging" -mindepth 1 -name "*.tmp" -delete
if command -v oggenc >/dev/null; then
  while IFS= read -r -d '' wav; do
    oggenc -Q -q 2 -o "${wav%.wav}.ogg" "$wav"
    rm "$wav"
  done < <(find "$to.staging" -name '*.wav' -print0)
else
  echo "web-assets: oggenc is missing (vorbis-tools); the sounds stay WAV" >&2
fi
rm -rf "$to"
mv "$to.staging" "$to"
