#!/usr/bin/env bash
# Gets what the browser test needs, then runs it (browser_test.js): puppeteer-core from npm
# (`npm ci` from package-lock.json into WORK, again only when the lock changes) and the web build
# (preset web, from the native build's asset folder ASSETS). Exit 77 (skipped) only when
# emscripten, Chromium or npm cannot be had.
#   tests/web/browser_test.sh SOURCE ASSETS WORK [--keep DIR]
set -euo pipefail
source=$1 assets=$2 work=$3
shift 3
skip() { echo "SKIPPED: $1 (scripts/deps.sh --test installs it)"; exit 77; }
command -v emcc >/dev/null || skip "emscripten is not installed (Debian: emscripten, node-acorn)"
command -v chromium >/dev/null || command -v chromium-browser >/dev/null || [[ -n ${TRIPLEHEAP_CHROMIUM:-} ]] ||
  skip "chromium is not installed"
command -v node >/dev/null && command -v npm >/dev/null || skip "node and npm are not installed (Debian: nodejs, npm)"

here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work"
if ! cmp -s "$here/package-lock.json" "$work/package-lock.json" || [[ ! -d $work/node_modules/puppeteer-core ]]; then
  cp "$here/package.json" "$here/package-lock.json" "$work/"
  if ! (cd "$work" && npm ci --no-audit --no-fund --loglevel=error); then
    rm -f "$work/package-lock.json"
    skip "npm could not install puppeteer-core from the registry"
  fi
fi

cd "$source"
export NODE_PATH=/usr/share/nodejs # where emscripten's optimizer finds acorn
if ! out=$(cmake --preset web "-DTRIPLEHEAP_WEB_ASSETS=$assets" 2>&1 && cmake --build --preset web 2>&1); then
  echo "$out" | tail -60
  echo "the web build failed" >&2
  exit 1
fi
exec node "$here/browser_test.js" --source "$source" --build "$source/build/web" --modules "$work/node_modules" "$@"
