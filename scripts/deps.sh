#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing the game need, when they
# are missing. Uses sudo when not run as root.
#   scripts/deps.sh            what building and running the game needs
#   scripts/deps.sh --web      and what the browser build needs
#   scripts/deps.sh --test     and what every test needs
#   scripts/deps.sh --tools    and what tools/measure-window.sh needs
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libglm-dev nlohmann-json3-dev libpcre2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev
  libgles-dev libegl-dev libx11-dev libfontconfig-dev fonts-wqy-microhei
  librsvg2-bin # rsvg-convert draws the desktop icons
)
# The browser build: emscripten (its optimizer needs acorn), stb_image for pictures, oggenc for
# the sounds; the test opens it in headless Chromium.
web_packages=(emscripten node-acorn libstb-dev vorbis-tools)
if [[ "${1:-}" == "--web" ]]; then
  packages+=("${web_packages[@]}")
fi
optional=()
if [[ "${1:-}" == "--test" ]]; then
  # Where these cannot be had, the browser test says so and is skipped.
  optional=("${web_packages[@]}" chromium)
  # The browser test drives Chromium with puppeteer-core, which npm installs; a Node.js that did
  # not come from Debian brings its own npm.
  command -v npm >/dev/null || optional+=(nodejs npm)
  # The window back end is checked under a virtual X server with Mesa's software GL; xdotool
  # minimises the window there, which takes a window manager (twm).
  packages+=(clang-format xvfb xauth libgl1-mesa-dri xdotool twm)
  # The package test builds the Debian package and validates its desktop entry and AppStream data.
  packages+=(dpkg-dev desktop-file-utils appstream)
  # The fuzz targets are built with clang 14 and its libFuzzer and sanitizer runtimes.
  packages+=(clang-14 libclang-rt-14-dev)
  # The Java bridge is tested on a real Java VM (jni.h, libjvm, javac).
  packages+=(openjdk-17-jdk-headless)
  # The game built for 64-bit ARM with Debian's cross compiler (it brings the arm64 C and C++
  # libraries) replays the x86-64 game's recordings under qemu-user (label arm64).
  packages+=(g++-aarch64-linux-gnu qemu-user)
fi

# Installs those of the given packages that are missing; fails when apt-get does.
install_missing() {
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0

  echo "Installing: ${missing[*]}"
  local as_root=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "These packages are missing and sudo is not available: ${missing[*]}" >&2
      echo "Install them as root, then run this again." >&2
      return 1
    fi
    as_root=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -q
  "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# tools/measure-window.sh: a virtual X server, xwininfo to see the window, bc for its sums.
if [[ "${1:-}" == "--tools" ]]; then
  packages+=(xvfb xauth x11-utils bc)
fi

install_missing "${packages[@]}"
if [[ ${#optional[@]} -gt 0 ]] && ! install_missing "${optional[@]}"; then
  echo "deps.sh: the browser build's packages could not be installed; its test will be skipped" >&2
fi
