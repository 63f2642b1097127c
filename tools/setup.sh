#!/usr/bin/env bash
# Shared by ./play and ./test: install what is missing, configure, build.
# Usage: tools/setup.sh play|test
set -euo pipefail
mode=${1:-play}
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

packages=(g++ cmake make pkg-config gettext libsdl2-dev libfreetype-dev libfontconfig-dev
          libpng-dev libtomlplusplus-dev fonts-lxgw-wenkai fonts-noto-cjk)
if [ "$mode" = test ]; then
  # x11-utils: xwininfo, xprop; x11-apps: xwd; xauth: xvfb-run's, only recommended by xvfb;
  # python3: the install guard below; clang-format: tools/format.sh and the tree's format check.
  packages+=(libgtest-dev libbenchmark-dev xvfb xauth xdotool x11-utils x11-apps imagemagick libx11-dev
             perl python3 clang-format)
  # sox: the sound tests measure the rendered mix with it; ffmpeg's ebur128 is the
  # loudness meter the soundtrack's own measure is checked against.
  packages+=(sox ffmpeg)
  # tools/release.sh and its tests: the Windows installer (makensis), the Debian
  # package's library dependencies (dpkg-shlibdeps), the commit's date (git).
  packages+=(nsis dpkg-dev git)
  # tools/fuzz/run.sh: clang with its libFuzzer and sanitizer runtimes.
  packages+=(clang libclang-rt-14-dev)
  # The Windows build: cross-compiled, then run under wine by tests/windows/windows_test.sh.
  packages+=(g++-mingw-w64-x86-64-posix wine wine64 unzip)
fi
if [ "$mode" = test ] || [ "$mode" = web ]; then
  # The browser build (tools/web/build.sh): Emscripten, the fonts cut down with
  # fonttools into woff2 and the page's copies compressed with brotli, the start
  # page's picture made small by webp's cwebp, Node for its tools and npm's
  # packages; tests/web/web_test.sh opens the page in chromium.
  packages+=(emscripten python3-fonttools python3-brotli nodejs chromium webp)
  # Debian's nodejs comes without npm; another build of Node brings its own.
  command -v npm > /dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # Another install running at the same time holds dpkg's lock: wait for it.
  $sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
fi

# The page's inflate and the browser driver of its test, from npm (package.json
# at the top, so that npm's packages and their own scripts stay out of tools/).
if [ "$mode" = test ] || [ "$mode" = web ]; then
  [ -d node_modules/playwright-core ] && [ -d node_modules/pako ] ||
    npm install --no-audit --no-fund > /dev/null
fi

# A program a script calls whose package is not listed above passes here and fails
# on a fresh machine: say so now, before anything is built.
if [ "$mode" = test ]; then
  python3 tools/install_guard.py
fi

jobs=$(nproc 2>/dev/null || echo 2)
# ./test needs the test targets; ./play keeps whatever the build already has.
if [ ! -f build/CMakeCache.txt ] || { [ "$mode" = test ] && ! grep -q "YISHEN_TESTS:BOOL=ON" build/CMakeCache.txt; }; then
  tests=OFF
  [ "$mode" = test ] && tests=ON
  cmake -S . -B build -DYISHEN_TESTS=$tests > /tmp/yishen-configure.log 2>&1 || { cat /tmp/yishen-configure.log; exit 1; }
fi
cmake --build build -j "$jobs" > build/build.log 2>&1 || { grep -E -A3 "error|Error" build/build.log | head -60; exit 1; }

