# cmake --install under a fresh prefix: the game, its simulator, the whole image
# set, the desktop entry and its icon; the installed game finds its pictures
# from any working directory, also after the prefix is moved.
. "$(dirname "${BASH_SOURCE[0]}")/../lib/prelude.sh"
build="$YISHEN_BIN/.."

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" > "$work/install.log" 2>&1
check "cmake --install succeeds" test $? -eq 0

for program in yishen yishen-sim; do
    check "$program installed" test -x "$prefix/bin/$program"
done
(cd "$build/image" && find . -type f ! -name .stamp ! -name contact_sheet.png | sort) > "$work/built"
(cd "$prefix/share/yishen/image" && find . -type f | sort) > "$work/installed"
check "the whole image set, and nothing else" diff "$work/built" "$work/installed"
for picture in white.png crarcter/doctor_mask.png title/cover.png background/4.png cross.png; do
    check "image set: $picture" test -s "$prefix/share/yishen/image/$picture"
done

desktop="$prefix/share/applications/yishen.desktop"
check "desktop entry installed" test -f "$desktop"
for field in "Type=Application" "Name=疫病之上有医神" "Exec=yishen" "Icon=yishen" "Terminal=false"; do
    check "desktop entry: $field" grep -qxF "$field" "$desktop"
done
check "desktop entry: starts with its group" test "$(head -n 1 "$desktop")" = "[Desktop Entry]"

icon="$prefix/share/icons/hicolor/256x256/apps/yishen.png"
check "icon installed" test -f "$icon"
check "icon is a PNG" test "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a
check "icon is 256 x 256" test "$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')" = 0000010000000100
check "icon is not blank" test "$(convert "$icon" -format '%[fx:maxima > 0.3]' info:)" = 1

# From a directory with no pictures of its own: the white first picture, no warnings.
run_from() { # DIR PREFIX
    mkdir -p "$1"
    (cd "$1" && "$2/bin/yishen-sim" --max-frames 3 --shot 0:x.png > /dev/null 2> err)
}
run_from "$work/elsewhere" "$prefix"
check "installed simulator runs from elsewhere" test $? -eq 0
check "no warnings from elsewhere" test ! -s "$work/elsewhere/err"
check "the white picture was loaded" test "$(convert "$work/elsewhere/x.png" -format '%[fx:minima]' info:)" = 1

# A moved prefix still finds its own pictures, and only those: one taken away is missed.
mv "$prefix" "$work/moved"
rm "$work/moved/share/yishen/image/title/title3.png"
run_from "$work/elsewhere2" "$work/moved"
check "moved prefix: runs" test $? -eq 0
check "moved prefix: the white picture was loaded" \
    test "$(convert "$work/elsewhere2/x.png" -format '%[fx:minima]' info:)" = 1
check "moved prefix: only the removed picture is missed" \
    bash -c "test \$(wc -l < '$work/elsewhere2/err') -eq 1 && grep -qF 'yishen: cannot load image/title/title3.png: tried ' '$work/elsewhere2/err'"

summary
