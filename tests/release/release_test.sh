# The Debian package as a player gets it: tools/release.sh makes the same bytes
# twice; the package names what it loads; installed with apt it runs from its
# installed files alone (the version, a headless stretch of operation 1 drawn
# from the installed image set) and a purge leaves none of them behind.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
installed=""
remove_installed() {
    [ -n "$installed" ] && DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 purge -y -q yishen > /dev/null 2>&1
}
at_exit remove_installed

for run in 1 2; do
    "$src/tools/release.sh" --only deb --host-build "$bin/.." --out "$work/dist$run" > "$work/release$run.log" 2>&1 ||
        { cat "$work/release$run.log"; echo "FAIL: tools/release.sh did not make the package"; exit 1; }
done
deb=$(ls "$work"/dist1/yishen_*.deb)
check "two runs on one commit give the same bytes" cmp -s "$work/dist1/SHA256SUMS" "$work/dist2/SHA256SUMS"
check "the version is in the name" test "$(basename "$deb")" = \
    "yishen_$("$bin/yishen" --version | cut -d' ' -f2)_$(dpkg --print-architecture).deb"
depends=$(dpkg-deb -f "$deb" Depends)
for p in libsdl2-2.0-0 libfreetype6 libfontconfig1 libpng16-16 fonts-lxgw-wenkai fonts-noto-cjk; do
    check "it depends on $p" grep -q "\b$p\b" <<< "$depends"
done
listing=$(dpkg-deb -c "$deb" | awk '{ print $6 }')
for f in ./usr/games/yishen ./usr/games/yishen-sim ./usr/share/yishen/image/white.png \
         ./usr/share/applications/yishen.desktop ./usr/share/icons/hicolor/256x256/apps/yishen.png \
         ./usr/share/man/man6/yishen.6.gz ./usr/share/doc/yishen/copyright; do
    check "it holds $f" grep -qxF "$f" <<< "$listing"
done
check "no build files in it" bash -c "! grep -q -E 'CMake|\.stamp|contact_sheet' <<< '$listing'"

if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing the package needs root"
elif dpkg-query -W -f='${Status}' yishen 2> /dev/null | grep -q "install ok installed"; then
    echo "SKIP: a yishen package is installed here already; it is left alone"
else
    installed=yes
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "$deb" \
        > "$work/install.log" 2>&1
    check "apt installs it" bash -c "dpkg-query -W -f='\${Status}' yishen | grep -q 'install ok installed'"
    files=$(dpkg -L yishen)
    check "the installed game tells its version" bash -c "/usr/games/yishen --version | grep -qx 'yishen [0-9.]*'"
    # Far from the build: the pictures can only come from the installed set.
    mkdir -p "$work/away"
    (cd "$work/away" && HOME="$work/away" /usr/games/yishen-sim --seed 1 --from RunOperation1 --max-frames 300 \
        --trace t.jsonl --shot 200:shot.png > out.txt 2> err.txt)
    check "the installed simulator plays operation 1" grep -q '"enter":"RunOperation1"' "$work/away/t.jsonl"
    check "from the installed pictures, none missing" bash -c "! grep -q 'yishen:' '$work/away/err.txt'"
    check "and draws the fight" bash -c \
        "[ \$(convert '$work/away/shot.png' -format '%[fx:round(standard_deviation*1000)]' info:) -gt 20 ]"
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 purge -y -q yishen > "$work/purge.log" 2>&1
    installed=""
    check "a purge removes it" bash -c "! dpkg-query -W -f='\${Status}' yishen 2> /dev/null | grep -q installed"
    left=$(while read -r f; do [ -f "$f" ] && echo "$f"; done <<< "$files")
    check "and leaves none of its files${left:+ (left: $(head -n 3 <<< "$left" | tr '\n' ' '))}" test -z "$left"
fi
summary
