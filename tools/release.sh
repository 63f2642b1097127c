#!/usr/bin/env bash
# What a player downloads, made from this checkout into dist/: the Debian
# package, the Windows zip and installer, the web bundle, each named with the
# version, and SHA256SUMS over them. The same commit gives the same bytes: every
# time stamp inside is the commit's (SOURCE_DATE_EPOCH), every listing sorted.
#
# Usage: tools/release.sh [--out DIR] [--host-build DIR] [--windows-build DIR]
#                         [--web-build DIR] [--only deb|windows|web]...
# Without a build folder it makes its own clean ones (build-release*, Release,
# prefix /usr); the tests hand it the builds they already have.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/dist
host="" win="" web=""
only=()
while [ $# -gt 0 ]; do
    case $1 in
    --out) out=$2; shift 2 ;;
    --host-build) host=$(cd "$2" && pwd); shift 2 ;;
    --windows-build) win=$(cd "$2" && pwd); shift 2 ;;
    --web-build) web=$(cd "$2" && pwd); shift 2 ;;
    --only) only+=("$2"); shift 2 ;;
    *) echo "usage: $0 [--out DIR] [--host-build DIR] [--windows-build DIR] [--web-build DIR] [--only deb|windows|web]" >&2
       exit 2 ;;
    esac
done
[ ${#only[@]} -gt 0 ] || only=(deb windows web)
wants() { local w; for w in "${only[@]}"; do [ "$w" = "$1" ] && return 0; done; return 1; }

version=$(sed -n 's/^project(yishen VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "$0: no version in CMakeLists.txt" >&2; exit 1; }
SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2> /dev/null || echo 315532800)
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
jobs=$(nproc 2> /dev/null || echo 2)
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Every file of a staged tree dated the commit, so archives hold no build times.
stamp_tree() { find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }

build_host() {
    [ -n "$host" ] && return
    host=$root/build-release
    cmake -S "$root" -B "$host" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DYISHEN_TESTS=OFF \
        -DYISHEN_BENCH=OFF "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$root=." > "$work/host.log" 2>&1 ||
        { cat "$work/host.log"; exit 1; }
    cmake --build "$host" -j "$jobs" > "$work/host.log" 2>&1 || { tail -n 40 "$work/host.log"; exit 1; }
}

# The player's README and the licences, shared by the Windows and web downloads.
add_notes() { # folder
    mkdir -p "$1/licences"
    cp "$root/packaging/README.txt" "$1/README.txt"
    cp "$root/LICENSE" "$1/licences/yishen.txt"
    cp /usr/share/doc/fonts-lxgw-wenkai/copyright "$1/licences/LXGW-WenKai.txt"
    cp /usr/share/doc/fonts-noto-cjk/copyright "$1/licences/Noto-Sans-CJK.txt"
}

zip_tree() { # zip, folder: the folder as the zip's one top entry
    python3 "$root/tools/zip_tree.py" "$1" "$2"
}

make_deb() {
    build_host
    local stage=$work/deb arch
    arch=$(dpkg --print-architecture)
    mkdir -p "$stage/DEBIAN" "$stage/usr/games" "$stage/usr/share/yishen" "$stage/usr/share/applications" \
        "$stage/usr/share/icons/hicolor/256x256/apps" "$stage/usr/share/man/man6" "$stage/usr/share/doc/yishen"
    install -m 755 -s "$host/bin/yishen" "$host/bin/yishen-sim" "$stage/usr/games/"
    cp -r "$host/image" "$stage/usr/share/yishen/image"
    rm -f "$stage/usr/share/yishen/image/.stamp" "$stage/usr/share/yishen/image/contact_sheet.png"
    install -m 644 "$host/yishen.png" "$stage/usr/share/icons/hicolor/256x256/apps/yishen.png"
    sed 's|^Exec=yishen$|Exec=/usr/games/yishen|' "$root/packaging/yishen.desktop" > "$stage/usr/share/applications/yishen.desktop"
    for page in yishen yishen-sim; do
        gzip -9n < "$root/packaging/$page.6" > "$stage/usr/share/man/man6/$page.6.gz"
    done
    install -m 644 "$root/packaging/debian-copyright" "$stage/usr/share/doc/yishen/copyright"
    # What the executables link, as dpkg-shlibdeps reads it, and the faces the game draws with.
    mkdir -p "$work/shlibs/debian"
    printf 'Source: yishen\n\nPackage: yishen\nArchitecture: any\n' > "$work/shlibs/debian/control"
    local libs
    libs=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$stage/usr/games/yishen" "$stage/usr/games/yishen-sim" 2> /dev/null |
        sed -n 's/^shlibs:Depends=//p')
    [ -n "$libs" ] || { echo "$0: dpkg-shlibdeps found no libraries" >&2; exit 1; }
    cat > "$stage/DEBIAN/control" << EOF
Package: yishen
Version: $version
Architecture: $arch
Maintainer: The yishen developers <yishen@users.noreply.invalid>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $libs, fonts-lxgw-wenkai, fonts-noto-cjk
Section: games
Priority: optional
Homepage: https://yishen.invalid/
Description: story-driven vertical bullet-hell game (Simplified Chinese)
 A young doctor, helped by the god of medicine, operates on plague patients:
 each plague is a boss that fires dense bullet patterns while you dodge, shoot,
 charge an iai slash and answer Intensify Chances. Story scenes, orb appraisals
 and a defeat-and-rewind scene come between the four operations.
EOF
    chmod -R u+rwX,go+rX,go-w "$stage"
    stamp_tree "$stage"
    dpkg-deb --root-owner-group -Zgzip -z9 --build "$stage" "$out/yishen_${version}_${arch}.deb" > /dev/null
}

make_windows() {
    build_host
    if [ -z "$win" ]; then
        win=$root/build-release-win
        cmake -S "$root" -B "$win" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
            -DYISHEN_TESTS=OFF -DYISHEN_BENCH=OFF -DYISHEN_IMAGE_DIR="$host/image" \
            "-DCMAKE_CXX_FLAGS=-ffile-prefix-map=$root=." > "$work/win.log" 2>&1 || { cat "$work/win.log"; exit 1; }
        cmake --build "$win" -j "$jobs" > "$work/win.log" 2>&1 || { tail -n 40 "$work/win.log"; exit 1; }
    fi
    local top=yishen-$version stage=$work/win/yishen-$version strip
    strip=$(command -v x86_64-w64-mingw32-strip)
    mkdir -p "$stage/tools" "$stage/fonts"
    "$strip" -o "$stage/yishen.exe" "$win/bin/yishen.exe"
    "$strip" -o "$stage/tools/yishen-sim.exe" "$win/bin/yishen-sim.exe"
    cp -r "$host/image" "$stage/image"
    rm -f "$stage/image/.stamp" "$stage/image/contact_sheet.png"
    # The two faces cut down to the game's characters, loaded by the game alone.
    /usr/bin/python3 "$root/tools/web/fonts.py" "$stage/fonts" --ttf
    add_notes "$stage"
    stamp_tree "$work/win"
    zip_tree "$out/yishen-$version-windows.zip" "$stage"
    (cd "$work/win" && makensis -V2 -NOCD -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$top" \
        -DICON="$host/yishen.ico" -DOUTFILE="$out/yishen-$version-setup.exe" "$root/packaging/windows/yishen.nsi" > "$work/nsis.log") ||
        { cat "$work/nsis.log"; exit 1; }
}

make_web() {
    build_host
    if [ -z "$web" ]; then
        web=$root/build-release-web
        "$root/tools/web/build.sh" "$web" "$host/image" > "$work/web.log" 2>&1 || { tail -n 40 "$work/web.log"; exit 1; }
    fi
    local stage=$work/web/yishen-web-$version
    mkdir -p "$work/web"
    cp -r "$web/site" "$stage"
    add_notes "$stage"
    stamp_tree "$work/web"
    zip_tree "$out/yishen-web-$version.zip" "$stage"
}

rm -f "$out/SHA256SUMS"
wants deb && make_deb
wants windows && make_windows
wants web && make_web
(cd "$out" && sha256sum -- yishen* > SHA256SUMS)
cat "$out/SHA256SUMS"
