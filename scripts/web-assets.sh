#!/usr/bin/env bash
# Brings a native build's asset folder to the page's: each WAV sound becomes Ogg Vorbis, which
# browsers decode, at a fraction of the size; everything else is copied. Only what changed is
# done again, and only then is the stamp file (the third argument) touched. Without oggenc (Debian: vorbis-tools) the WAV files are copied as they are.
set -euo pipefail
from=$1
to=$2
stamp=$3
changed=0
[[ -e $stamp ]] || changed=1
encode=1
if ! command -v oggenc >/dev/null; then
  echo "web-assets: oggenc is missing (vorbis-tools); the sounds stay WAV" >&2
  encode=0
fi
mkdir -p "$to"
cd "$from"
while IFS= read -r -d '' file; do
  file=${file#./}
  target=$to/$file
  [[ $encode -eq 1 && $file == *.wav ]] && target=${target%.wav}.ogg
  [[ -e $target && ! $file -nt $target ]] && continue
  mkdir -p "$(dirname "$target")"
  changed=1
  if [[ $target == *.ogg && $file == *.wav ]]; then
    oggenc -Q -q 2 -o "$target.part" "$file"
    mv "$target.part" "$target"
  else
    cp "$file" "$target.part"
    mv "$target.part" "$target"
  fi
done < <(find . -type f ! -name '*.tmp' -print0)
[[ $changed -eq 0 ]] || touch "$stamp"
