#!/usr/bin/env bash
# The browser build: Debian's Emscripten into build-web/ (index.html, .js,
# .wasm, .data with the host build's image set, and the fonts/ the page loads),
# and the simulator as bin/yishen-sim.js for Node; then the page published into
# SITE_DIR with only the game's files, each beside its compressed copies, as a
# static host takes it, from its top or a sub-folder. The host build must exist
# (tools/setup.sh draws the image set there).
# Usage: tools/web/build.sh [BUILD_WEB_DIR [IMAGE_DIR [SITE_DIR]]]
#        (default: build-web, build/image, BUILD_WEB_DIR/site)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$root/build-web}
images=${2:-$root/build/image}
site=${3:-$out/site}
# Emscripten's optimiser finds Debian's acorn there when Node is not Debian's own.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
[ -f "$images/.stamp" ] || { echo "$0: no image set in $images: run tools/setup.sh first" >&2; exit 1; }
mkdir -p "$out"
if [ ! -f "$out/CMakeCache.txt" ]; then
    emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DYISHEN_TESTS=OFF -DYISHEN_BENCH=OFF \
        -DYISHEN_IMAGE_DIR="$images" > "$out/configure.log" 2>&1 ||
        { cat "$out/configure.log"; exit 1; }
fi
cmake --build "$out" -j "${YISHEN_JOBS:-$(nproc 2> /dev/null || echo 2)}" > "$out/build.log" 2>&1 ||
    { grep -E -A3 "error" "$out/build.log" | head -40; exit 1; }
/usr/bin/python3 "$root/tools/web/fonts.py" "$out/fonts"
# The page inflates PNG files with pako, from npm.
[ -d "$root/node_modules/pako" ] || npm install --prefix "$root" --no-audit --no-fund > /dev/null
cp "$root/node_modules/pako/dist/pako_inflate.min.js" "$out/"
# The start page's picture, small enough to show at once.
[ "$out/cover.webp" -nt "$images/title/cover.png" ] || cwebp -quiet -q 80 "$images/title/cover.png" -o "$out/cover.webp"
/usr/bin/python3 "$root/tools/web/publish.py" "$out" "$site"
