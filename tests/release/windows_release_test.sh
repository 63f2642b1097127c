# The Windows downloads as a player gets them: tools/release.sh makes the zip
# and the installer with the same bytes twice; the zip has one top folder with
# the README, the licences, the fonts and the simulator apart in tools/; the
# executables carry their icon, version and manifest; under wine the installer
# puts the game, silently, into a folder named with spaces and Chinese
# characters, the installed game tells its version and plays headless from
# there, asks its questions legibly on a system of another code page, and the
# uninstaller leaves nothing of it behind.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
cross="$src/build-win"
prefix="$cross/wineprefix"
. "$(dirname "${BASH_SOURCE[0]}")/../lib/windows_build.sh"
at_exit wine_cleanup
command -v makensis > /dev/null || { echo "FAIL: makensis is missing (tools/setup.sh test installs nsis)"; exit 1; }
need_cross_build

for run in 1 2; do
    "$src/tools/release.sh" --only windows --host-build "$bin/.." --windows-build "$cross" \
        --out "$work/dist$run" > "$work/release$run.log" 2>&1 ||
        { cat "$work/release$run.log"; echo "FAIL: tools/release.sh did not make the Windows downloads"; exit 1; }
done
version=$("$bin/yishen" --version | cut -d' ' -f2)
zip="$work/dist1/yishen-$version-windows.zip"
setup="$work/dist1/yishen-$version-setup.exe"
check "two runs on one commit give the same bytes" cmp -s "$work/dist1/SHA256SUMS" "$work/dist2/SHA256SUMS"
check "the zip and the installer are named with the version" test -f "$zip" -a -f "$setup"
entries=$(unzip -Z1 "$zip")
check "the zip has one top folder" test "$(cut -d/ -f1 <<< "$entries" | sort -u)" = "yishen-$version"
for f in yishen.exe README.txt tools/yishen-sim.exe image/white.png fonts/kai.ttf fonts/sans.otf \
         licences/yishen.txt licences/LXGW-WenKai.txt licences/Noto-Sans-CJK.txt; do
    check "the zip holds $f" grep -qxF "yishen-$version/$f" <<< "$entries"
done
check "the simulator is not beside the game" bash -c "! grep -qxF 'yishen-$version/yishen-sim.exe' <<< '$entries'"
unzip -q "$zip" -d "$work/unzipped"
game="$work/unzipped/yishen-$version/yishen.exe"
resources=$(x86_64-w64-mingw32-objdump -p "$game" | sed -n '/The .rsrc Resource Directory/,$p')
check "the game has its icon" grep -q "Entry: ID: 0x000003" <<< "$resources"
check "and its version information" bash -c "strings -el '$game' | grep -qx 'ProductVersion' &&
    strings -el -n 3 '$game' | grep -qx '$version'"
check "and a manifest for per-monitor DPI and UTF-8" bash -c \
    "strings '$game' | grep -q PerMonitorV2 && strings '$game' | grep -q '>UTF-8</activeCodePage>'"

export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
folder='C:\用户 游戏\疫病 医神'
unix="$prefix/drive_c/用户 游戏/疫病 医神"
# The prefix made first, on a fresh machine: the installer is copied into it.
wine cmd /c exit > /dev/null 2>&1
rm -rf "$prefix/drive_c/用户 游戏"
# The installer's /D= takes the rest of its command line as it stands, spaces and
# all, unquoted: through cmd, which passes it so (wine would quote the argument).
cp "$setup" "$prefix/drive_c/yishen-setup.exe"
timeout 300 wine cmd /c "C:\yishen-setup.exe /S /D=$folder" > "$work/setup.out" 2>&1
wineserver -w
rm -f "$prefix/drive_c/yishen-setup.exe"
check "the installer puts the game in a folder of spaces and Chinese characters" test -f "$unix/yishen.exe"
check "with the uninstaller" test -f "$unix/uninstall.exe"
menu=$(find "$prefix/drive_c/users" -name '疫病之上有医神.lnk' 2> /dev/null | head -n 1)
check "and a Start-menu entry" test -n "$menu"
check "the installed game tells its version" bash -c \
    "cd '$work' && timeout 120 wine '$folder\\yishen.exe' --version 2> /dev/null | tr -d '\r' | grep -qx 'yishen $version'"
(cd "$work" && timeout 300 wine "$folder\\tools\\yishen-sim.exe" --seed 1 --from RunOperation1 --max-frames 300 \
    --trace 'Z:'"$(sed 's|/|\\|g' <<< "$work")"'\t.jsonl' > sim.out 2> sim.err)
check "the installed simulator plays operation 1 from the installed pictures" bash -c \
    "grep -q '\"enter\":\"RunOperation1\"' '$work/t.jsonl' && ! grep -q 'yishen:' '$work/sim.err'"
# A system of no Chinese code page (wine's in the C locale): the questions, asked
# in Chinese (such a system would otherwise be asked in English), still read, as
# UTF-8 when piped.
printf '1\n4\n' | LC_ALL=C timeout 120 wine "$game" --lang zh_CN > "$work/game.out" 2> /dev/null
check "the questions read on a system set to another code page" bash -c \
    "grep -qF '选择分辨率' '$work/game.out' && grep -qF '请谨慎选择' '$work/game.out'"
timeout 300 wine "$folder\\uninstall.exe" /S > /dev/null 2>&1
wineserver -w
check "the uninstaller removes the game's folder" test ! -e "$unix"
check "and its Start-menu entry" bash -c "[ -z '$menu' ] || [ ! -e '$menu' ]"
check "and its entry in the system's list of programs" bash -c \
    "! wine reg query 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\yishen' > /dev/null 2>&1"
rm -rf "$prefix/drive_c/用户 游戏"
summary
