#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, if any is missing.
# Safe to run again: it does nothing when everything is there.
#   scripts/deps.sh         what the desktop game, its tests and the headless driver need
#   scripts/deps.sh --web   also the browser build and its tests (Emscripten, Chromium, Node.js)
#   scripts/deps.sh --fuzz  also the fuzz targets (clang and its libFuzzer runtime); flags combine
set -euo pipefail
web=0
fuzz=0
for arg in "$@"; do
  case "$arg" in
    --web) web=1 ;;
    --fuzz) fuzz=1 ;;
    *) echo "usage: scripts/deps.sh [--web] [--fuzz]" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev            # the save store
  librecast-dev             # navigation (Recast/Detour crowd)
  nlohmann-json3-dev        # JSON
  libgtest-dev libgmock-dev # tests
  libbenchmark-dev          # bench/
  libsdl2-dev libgl-dev libegl-dev  # the desktop window
  libstb-dev fonts-dejavu-core      # text rendering
  zlib1g-dev                # PNG pictures (stb's writer, with zlib's deflate)
  xvfb xauth                # window tests and screenshots without a display
  libc6-dbg                 # the loader's symbols: the leak checker's suppressions name its functions
  similarity-tester         # sim_c, the copy detector run by hand over src/ (docs/decisions.md)
)
if [ "$web" = 1 ]; then
  packages+=(
    emscripten              # the browser build (WebAssembly)
    fonttools               # the browser build's font, cut down to the glyphs the game uses
    brotli gzip             # the browser build's files, also written compressed for the server to send
    chromium firefox-esr    # the browser tests, in both (driven by puppeteer-core from npm)
    pulseaudio              # a silent sound server, without which Firefox never runs an audio context
    python3                 # serves the browser build on this machine (./play --web)
  )
  # Node.js runs Emscripten's tools and the browser tests; a machine may have it from elsewhere.
  if ! command -v node >/dev/null 2>&1; then packages+=(nodejs); fi
  if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi
fi

if [ "$fuzz" = 1 ]; then
  packages+=(
    clang libclang-rt-14-dev  # libFuzzer and the sanitizers' runtimes for clang (the fuzz preset)
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# puppeteer-core for the browser tests, at the version package-lock.json pins (it drives the Chromium
# and the Firefox above over WebDriver BiDi; it never downloads a browser of its own).
[ "$web" = 1 ] || exit 0
cd "$(dirname "$0")/.."
if [ ! -f node_modules/puppeteer-core/package.json ] ||
   ! grep -q "\"version\": \"$(sed -n 's/.*"puppeteer-core": "\(.*\)".*/\1/p' package.json)\"" node_modules/puppeteer-core/package.json; then
  PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
