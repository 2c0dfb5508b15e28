#!/usr/bin/env bash
# Builds the game for browsers (WebAssembly, the "web" preset) and serves it on 127.0.0.1,
# printing the address. Installs what is missing first. The page's URL takes the game's
# options as parameters: ?autoplay, ?seed=N, ?ads=success|none, ?lang=zh|en.
#   scripts/web.sh [--port N] [--build-only]
set -euo pipefail
cd "$(dirname "$0")/.."
port=8080
serve=1
while [[ $# -gt 0 ]]; do
  case "$1" in
    --port)
      if [[ $# -lt 2 || ! $2 =~ ^[0-9]{1,5}$ ]] || ((10#$2 < 1 || 10#$2 > 65535)); then
        echo "scripts/web.sh: --port needs a port number from 1 to 65535${2:+, not \"$2\"}" >&2
        exit 2
      fi
      port=$((10#$2)); shift 2 ;;
    --build-only) serve=0; shift ;;
    *) echo "usage: scripts/web.sh [--port N] [--build-only]" >&2; exit 2 ;;
  esac
done
scripts/deps.sh --web
# The resources come from the native build: its generators draw the pictures and make the sounds.
cmake --preset plain >/dev/null
cmake --build --preset plain --target tripleheap_assets
export NODE_PATH=/usr/share/nodejs # where emscripten's optimizer finds acorn
cmake --preset web >/dev/null
cmake --build --preset web
[[ $serve -eq 1 ]] || exit 0
echo "Open http://127.0.0.1:$port/index.html (add ?autoplay&seed=7 to watch the bot play)"
exec python3 scripts/web-serve.py build/web --port "$port"
